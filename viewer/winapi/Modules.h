// What the stand-in keeps of a loaded library: the handle Windows would call
// its module, with the resources compiled into it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct StandInModule {
    void* library;                          // from dlopen
    std::string path;
    std::vector<unsigned char> resources;   // the compiled resource script, empty when none
};

inline StandInModule* standInModule(HMODULE module) { return reinterpret_cast<StandInModule*>(module); }
