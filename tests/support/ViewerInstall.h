// A copy of the built viewer with its plug-ins in a folder of the test's own,
// so that each test decides what Plug_ins/Tobrinel.ini holds.
#pragma once

#include <string>

struct ViewerInstall {
    std::string program;      // the tobrinel program in the copy
    std::string sizeTable;    // where its Plug_ins/Tobrinel.ini goes
};

// Copies the built program, the library it loads and every plug-in into
// folder. The size table is written when given, and absent otherwise.
ViewerInstall installViewer(const std::string& folder, const std::string* sizeTable);
