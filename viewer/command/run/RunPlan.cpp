#include "viewer/command/run/RunPlan.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/write/Leftovers.h"
#include "viewer/tables/KeptFiles.h"

#include <sys/stat.h>

#include <algorithm>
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

// The path under which the file was named before, "" when it was not.
std::string namedBefore(const fs::path& file, std::map<FileIdentity, std::string>& named)
{
    struct stat status;
    if (stat(file.c_str(), &status) == 0) {
        auto entry = named.emplace(FileIdentity(status.st_dev, status.st_ino), file.string());
        if (!entry.second)
            return entry.first->second;
    }
    return "";
}

// Earlier outputs named again, told in one line: a second run over a folder
// names every output of the first, and a line for each would bury the rest.
struct SkippedOutputs {
    int count = 0;
    std::string firstNote;              // the line for one alone
    std::set<std::string> sources;
    std::vector<std::string> folders;   // in the order met
};

void noteSkipped(SkippedOutputs& skipped, const fs::path& file, const EarlierOutput& output)
{
    if (++skipped.count == 1)
        skipped.firstNote = "Skipping " + shownName(file.string()) + ": it is an output of " + shownName(output.source) +
                            ", listed in " + shownName(output.report);
    skipped.sources.insert(output.source);
    std::string folder = file.parent_path().string();
    if (std::find(skipped.folders.begin(), skipped.folders.end(), folder) == skipped.folders.end())
        skipped.folders.push_back(folder);
}

void tellSkipped(const SkippedOutputs& skipped)
{
    if (skipped.count == 0)
        return;
    if (skipped.count == 1) {
        frontEnd().showNote(skipped.firstNote.c_str());
        return;
    }
    std::string folders;
    for (const std::string& folder : skipped.folders)
        folders += (folders.empty() ? "" : ", ") + shownName(folder);
    std::string sources = std::to_string(skipped.sources.size()) + (skipped.sources.size() == 1 ? " source" : " sources");
    frontEnd().showNote(("Skipping " + std::to_string(skipped.count) + " earlier outputs of " + sources + " in " +
                         folders + ", listed in the reports beside their sources")
                            .c_str());
}

}  // namespace

RunPlan planRun(const std::vector<std::string>& named, bool replaceAny, bool quiet)
{
    std::vector<fs::path> kept;   // every file named but those skipped
    NamedEntries entries;
    std::map<FileIdentity, std::string> identities;
    SkippedOutputs skipped;
    for (const std::string& name : named) {
        // The path as the viewer opens it, and as the report shows it.
        std::error_code error;
        fs::path file = fs::absolute(name, error).lexically_normal();
        std::string before = namedBefore(file, identities);
        if (!before.empty()) {
            frontEnd().showNote(("Skipping " + shownName(file.string()) + ": it is the same file as " +
                                 shownName(before) + ", named before it")
                                    .c_str());
            continue;
        }
        EarlierOutput output;
        if (findEarlierOutput(file.string(), output)) {
            noteSkipped(skipped, file, output);
            continue;
        }
        kept.push_back(file);
        entries.add(file);
        keepFile(file.string());
    }
    if (!quiet)
        tellSkipped(skipped);
    RunPlan plan;
    std::map<std::pair<std::string, std::string>, std::string> places;
    for (const fs::path& file : kept) {
        std::string refusal = refusalOf(file, entries, places, replaceAny);
        if (refusal.empty()) {
            plan.toSplit.push_back(file.string());
        } else {
            std::string note = "Not splitting " + shownName(file.string()) + ": " + refusal;
            frontEnd().showNote(note.c_str());
            plan.anyRefused = true;
            plan.refused.emplace_back(file.string(), note);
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
