#include "viewer/winapi/Modules.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>

namespace {

// The section that carries the compiled resource script (resources/ResourceSection.S).
const char resourceSectionName[] = ".rsrc";

// `count` items at `offset` of a file of `fileSize` bytes; false, with nothing
// allocated, when they would lie beyond it.
template <typename Item>
bool readItems(std::ifstream& file, uint64_t fileSize, uint64_t offset, uint64_t count, std::vector<Item>* items)
{
    if (offset > fileSize || count > (fileSize - offset) / sizeof(Item))
        return false;
    items->resize(count);
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(items->data()), static_cast<std::streamsize>(count * sizeof(Item)));
    return static_cast<bool>(file);
}

bool isResourceSection(const ElfW(Shdr)& section, const std::vector<char>& names)
{
    size_t at = section.sh_name;
    size_t length = sizeof resourceSectionName - 1;
    return section.sh_type == SHT_PROGBITS && at < names.size() && strnlen(&names[at], names.size() - at) == length &&
           std::memcmp(&names[at], resourceSectionName, length) == 0;
}

// The contents of the resource section of a module file, found through its
// section headers; empty when there is none or the headers do not hold together.
std::vector<unsigned char> readResourceSection(const char* path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    auto fileSize = static_cast<uint64_t>(file.tellg());
    std::vector<ElfW(Ehdr)> header;
    if (!readItems(file, fileSize, 0, 1, &header) || std::memcmp(header[0].e_ident, ELFMAG, SELFMAG) != 0 ||
        header[0].e_shentsize != sizeof(ElfW(Shdr)) || header[0].e_shstrndx >= header[0].e_shnum)
        return {};
    std::vector<ElfW(Shdr)> sections;
    if (!readItems(file, fileSize, header[0].e_shoff, header[0].e_shnum, &sections))
        return {};
    const ElfW(Shdr)& nameSection = sections[header[0].e_shstrndx];
    std::vector<char> names;
    if (nameSection.sh_type != SHT_STRTAB ||
        !readItems(file, fileSize, nameSection.sh_offset, nameSection.sh_size, &names))
        return {};
    for (const ElfW(Shdr)& section : sections) {
        std::vector<unsigned char> contents;
        if (isResourceSection(section, names) &&
            readItems(file, fileSize, section.sh_offset, section.sh_size, &contents))
            return contents;
    }
    return {};
}

// The file the loader actually mapped, wherever it found it.
const char* loadedFile(void* library, const char* path)
{
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0')
        return map->l_name;
    return path;
}

}  // namespace

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    auto* module = new StandInModule{library, path, readResourceSection(loadedFile(library, path))};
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
