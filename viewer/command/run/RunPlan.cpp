#include "viewer/command/run/RunPlan.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/write/Leftovers.h"
#include "viewer/tables/KeptFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where a split writes: outputs BASE_LABEL.pdf and the report
// BASE_split_report.txt, BASE being the source's path less its extension.
struct OutputPlace {
    fs::path folder;   // links resolved
    std::string base;  // the source's file name less its extension
};

OutputPlace outputPlaceOf(const fs::path& source)
{
    return {fs::path(replacedEntry(source.string())).parent_path(), source.stem().string()};
}

// The entries the files named stand at, each taken once: the file's own
// entry and the file its links lead to, kept by folder and then by name, so
// that each source looks up the names its split writes instead of going
// over every file named.
class NamedEntries {
public:
    void add(const fs::path& file)
    {
        int order = static_cast<int>(added++);
        place(replacedEntry(file.string()), {order, 0, file.string()});
        std::string resolved = resolvedFile(file.string());
        place(resolved, {order, 1, resolved});
    }

    // The file named first (its own entry before its links' end) that the
    // source's outputs or report could replace; "" for none.
    std::string clashWith(const OutputPlace& where) const
    {
        auto folder = byFolder.find(where.folder.string());
        if (folder == byFolder.end())
            return "";
        const Clash* first = nullptr;
        auto consider = [&first](const Clash& clash) {
            if (first == nullptr || std::make_pair(clash.order, clash.link) < std::make_pair(first->order, first->link))
                first = &clash;
        };
        const std::string start = where.base + "_";
        for (auto at = folder->second.lower_bound(start); at != folder->second.end(); ++at) {
            const std::string& name = at->first;
            if (name.compare(0, start.size(), start) != 0)
                break;
            bool output = name.size() >= start.size() + 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
            if (output || name == where.base + "_split_report.txt")
                for (const Clash& clash : at->second)
                    consider(clash);
        }
        return first == nullptr ? "" : first->replaced;
    }

private:
    struct Clash {
        int order;              // of the file named
        int link;               // 0 for its own entry, 1 for the file its links lead to
        std::string replaced;   // as the note names it
    };
    void place(const fs::path& entry, const Clash& clash)
    {
        byFolder[entry.parent_path().string()][entry.filename().string()].push_back(clash);
    }
    std::map<std::string, std::map<std::string, std::vector<Clash>>> byFolder;
    size_t added = 0;
};

// Why the source is not split; "" when it is. `split` holds the places of
// the files split before it.
std::string refusalOf(const fs::path& source, const NamedEntries& named,
                      std::map<std::pair<std::string, std::string>, std::string>& split, bool replaceAny)
{
    OutputPlace place = outputPlaceOf(source);
    // The report holds the real name, a line of its own ending in CR LF: it
    // would not read back, and no later run could tell the outputs as its.
    if (source.string().find("\r\n") != std::string::npos)
        return "its path holds a line end (CR LF), which its report cannot hold in a line; rename it";
    std::string clash = named.clashWith(place);
    if (!clash.empty())
        return "its outputs could replace " + shownName(clash);
    std::string foreign = replaceAny ? "" : foreignReportOf(source.string());
    if (!foreign.empty())
        return "its report would replace " + shownName(foreign) + ", which is no report of it; move that away, or " +
               howToReplace;
    auto shared = split.emplace(std::make_pair(place.folder.string(), place.base), source.string());
    return shared.second ? "" : "its outputs would replace those of " + shownName(shared.first->second);
}

// A file as the system knows it, however its path is spelt.
using FileIdentity = std::pair<dev_t, ino_t>;

// Why a named file is passed over, through no fault of its own: it was named
// before under another path, or an earlier split wrote it; "" when neither.
std::string reasonToSkip(const fs::path& file, std::map<FileIdentity, std::string>& named)
{
    struct stat status;
    if (stat(file.c_str(), &status) == 0) {
        auto entry = named.emplace(FileIdentity(status.st_dev, status.st_ino), file.string());
        if (!entry.second)
            return "it is the same file as " + shownName(entry.first->second) + ", named before it";
    }
    EarlierOutput output;
    if (findEarlierOutput(file.string(), output))
        return "it is an output of " + shownName(output.source) + ", listed in " + shownName(output.report);
    return "";
}

}  // namespace

RunPlan planRun(const std::vector<std::string>& named, bool replaceAny)
{
    std::vector<fs::path> kept;   // every file named but those skipped
    NamedEntries entries;
    std::map<FileIdentity, std::string> identities;
    for (const std::string& name : named) {
        // The path as the viewer opens it, and as the report shows it.
        std::error_code error;
        fs::path file = fs::absolute(name, error).lexically_normal();
        std::string skip = reasonToSkip(file, identities);
        if (!skip.empty()) {
            frontEnd().showNote(("Skipping " + shownName(file.string()) + ": " + skip).c_str());
            continue;
        }
        kept.push_back(file);
        entries.add(file);
        keepFile(file.string());
    }
    RunPlan plan;
    std::map<std::pair<std::string, std::string>, std::string> places;
    for (const fs::path& file : kept) {
        std::string refusal = refusalOf(file, entries, places, replaceAny);
        if (refusal.empty()) {
            plan.toSplit.push_back(file.string());
        } else {
            frontEnd().showNote(("Not splitting " + shownName(file.string()) + ": " + refusal).c_str());
            plan.anyRefused = true;
        }
    }
    return plan;
}

void clearLeftoversBeside(const std::vector<std::string>& named)
{
    std::set<std::string> folders;
    for (const std::string& name : named) {
        std::error_code error;
        fs::path file = fs::absolute(name, error).lexically_normal();
        std::string folder = fs::path(replacedEntry(file.string())).parent_path().string();
        if (!folders.insert(folder).second)
            continue;
        for (const std::string& note : clearLeftovers(folder))
            frontEnd().showNote(shownMessage(note, {folder}).c_str());
    }
}
