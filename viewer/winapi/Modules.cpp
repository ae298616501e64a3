#include "Modules.h"

#include <dlfcn.h>

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    auto* module = new StandInModule{library, path, {}};
    return reinterpret_cast<HMODULE>(module);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(standInModule(module)->library, name));
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    if (module == nullptr)
        return 0;
    StandInModule* loaded = standInModule(module);
    bool closed = dlclose(loaded->library) == 0;
    delete loaded;
    return closed ? 1 : 0;
}
}
