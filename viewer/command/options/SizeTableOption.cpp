#include "viewer/command/options/SizeTableOption.h"

#include "viewer/command/options/OptionFiles.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/tables/PathSubstitutes.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

bool chooseSizeTable(const std::string& file, const std::string& plugInFolder)
{
    std::string why;
    int table = openOptionFile(file, why);
    if (table < 0) {
        std::fprintf(stderr, "tobrinel: can't read the size table %s: %s\n", shownName(file).c_str(), why.c_str());
        return false;
    }
    close(table);
    // The plug-in names the file in its notes: by its full path, as it does its own.
    std::error_code error;
    std::string path = std::filesystem::absolute(file, error).lexically_normal().string();
    substitutePath(plugInFolder + "/Tobrinel.ini", path.empty() ? file : path);
    return true;
}
