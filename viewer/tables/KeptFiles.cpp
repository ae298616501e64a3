#include "viewer/tables/KeptFiles.h"

#include "viewer/tables/DocumentRegistry.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& keptFiles()
{
    static std::vector<std::string> kept;
    return kept;
}

void refuseIfReplaced(const std::string& target, const std::string& kept)
{
    std::string entry = replacedEntry(target);
    if (entry == replacedEntry(kept) || entry == resolvedFile(kept))
        throw std::runtime_error("Cannot save " + target + ": it would replace " + kept +
                                 ", which the viewer keeps open");
}

}  // namespace

void keepFile(const std::string& path) { keptFiles().push_back(fs::absolute(path).string()); }

void refuseReplacingKeptFile(const std::string& target)
{
    for (const std::string& kept : keptFiles())
        refuseIfReplaced(target, kept);
    for (const std::string& open : openFilePaths())
        refuseIfReplaced(target, open);
}

std::string replacedEntry(const std::string& path)
{
    fs::path file = fs::absolute(path);
    std::error_code error;
    fs::path folder = fs::weakly_canonical(file.parent_path(), error);
    return ((error ? file.parent_path() : folder) / file.filename()).string();
}

std::string resolvedFile(const std::string& path)
{
    std::error_code error;
    fs::path file = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path).string() : file.string();
}
