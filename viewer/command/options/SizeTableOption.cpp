#include "viewer/command/options/SizeTableOption.h"

#include "viewer/tables/PathSubstitutes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool chooseSizeTable(const std::string& file, const std::string& plugInFolder)
{
    // A folder opens as a file here, and reads as nothing.
    std::error_code error;
    int unreadable = 0;
    if (std::filesystem::is_directory(file, error)) {
        unreadable = EISDIR;
    } else if (std::FILE* table = std::fopen(file.c_str(), "rb")) {
        std::fclose(table);
    } else {
        unreadable = errno;
    }
    if (unreadable != 0) {
        std::fprintf(stderr, "tobrinel: can't read the size table %s: %s\n", file.c_str(), std::strerror(unreadable));
        return false;
    }
    // The plug-in names the file in its notes: by its full path, as it does its own.
    std::string path = std::filesystem::absolute(file, error).lexically_normal().string();
    substitutePath(plugInFolder + "/Tobrinel.ini", path.empty() ? file : path);
    return true;
}
