#include "viewer/tables/KeptFiles.h"

#include "viewer/tables/DocumentRegistry.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each kept file's identity is taken once, when it is kept: a run over many
// files checks every save against all of them, and taking them again there
// would cost the whole list's links resolved for each save.
std::map<std::string, std::string>& keptEntries()
{
    static std::map<std::string, std::string> kept;   // entry or resolved file, to the path kept
    return kept;
}

ReplaceableFiles& replaceable()
{
    static ReplaceableFiles files;
    return files;
}

bool listed(const std::vector<std::string>& files, const std::string& entry)
{
    for (const std::string& file : files)
        if (replacedEntry(file) == entry)
            return true;
    return false;
}

// A folder at the name is the save's own refusal to give.
void refuseUnlessReplaceable(const std::string& target, const std::string& entry)
{
    struct stat status;
    const ReplaceableFiles& files = replaceable();
    if (files.any || lstat(target.c_str(), &status) != 0 || S_ISDIR(status.st_mode) || listed(files.mayGo, entry))
        return;
    const char* why = listed(files.changed, entry)
                          ? "it has changed since the split that wrote it, or bears no mark of it"
                          : "it is not an output of an earlier split of this file";
    throw std::runtime_error("Cannot save " + target + ": " + why + "; move it away, or " + files.howToReplace);
}

void refuseAsKept(const std::string& target, const std::string& kept)
{
    throw std::runtime_error("Cannot save " + target + ": it would replace " + kept + ", which the viewer keeps open");
}

}  // namespace

void keepFile(const std::string& path)
{
    std::string kept = fs::absolute(path).string();
    keptEntries().emplace(replacedEntry(kept), kept);
    keptEntries().emplace(resolvedFile(kept), kept);
}

void refuseReplacingKeptFile(const std::string& target)
{
    std::string entry = replacedEntry(target);
    auto found = keptEntries().find(entry);
    if (found != keptEntries().end())
        refuseAsKept(target, found->second);
    for (const std::string& open : openFilePaths())
        if (entry == replacedEntry(open) || entry == resolvedFile(open))
            refuseAsKept(target, open);
    refuseUnlessReplaceable(target, entry);
}

void setReplaceableFiles(const ReplaceableFiles& files) { replaceable() = files; }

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
