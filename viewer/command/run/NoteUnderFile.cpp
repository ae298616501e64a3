#include "viewer/command/run/NoteUnderFile.h"

#include "viewer/errors/ShownNames.h"

#include <cstring>
#include <filesystem>

namespace {

// The names under which a note may speak of the file or of what a split
// makes of it: the file as named and by its full path, its folder, and the
// base that its outputs and report are named from (BASE_A4.pdf), alone too.
std::vector<std::string> namesOf(const std::string& file)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(file, error).lexically_normal();
    std::filesystem::path base = full.parent_path() / full.stem();
    return {file, full.string(), full.parent_path().string(), base.string(), full.filename().string(),
            full.stem().string()};
}

}  // namespace

std::string noteUnderFile(const std::string& file, const char* message)
{
    if (file.empty())
        return shownMessage(message);
    std::string shown = shownMessage(message, namesOf(file));
    return std::strstr(message, file.c_str()) != nullptr ? shown : shownName(file) + ": " + shown;
}
