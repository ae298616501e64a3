#include "viewer/command/run/RunPlan.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/tables/KeptFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <utility>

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

bool couldBeWrittenBy(const fs::path& entry, const OutputPlace& place)
{
    if (entry.parent_path() != place.folder)
        return false;
    std::string name = entry.filename().string();
    std::string start = place.base + "_";
    return name == place.base + "_split_report.txt" ||
           (name.size() >= start.size() + 4 && name.compare(0, start.size(), start) == 0 &&
            name.compare(name.size() - 4, 4, ".pdf") == 0);
}

// What the split could replace of a file: its own entry, or the file its
// links lead to; "" for neither.
std::string replacedBySplit(const fs::path& file, const OutputPlace& place)
{
    if (couldBeWrittenBy(replacedEntry(file.string()), place))
        return file.string();
    std::string resolved = resolvedFile(file.string());
    return couldBeWrittenBy(resolved, place) ? resolved : "";
}

// The file named in the run (the source itself included) that the source's
// outputs could replace; "" for none.
std::string clashingFile(const fs::path& source, const std::vector<fs::path>& kept)
{
    OutputPlace place = outputPlaceOf(source);
    for (const fs::path& file : kept) {
        std::string replaced = replacedBySplit(file, place);
        if (!replaced.empty())
            return replaced;
    }
    return "";
}

// A file split earlier in the run whose outputs go where the source's would; "" for none.
std::string sharedOutputs(const fs::path& source, const std::vector<std::string>& split)
{
    OutputPlace place = outputPlaceOf(source);
    for (const std::string& earlier : split) {
        OutputPlace other = outputPlaceOf(earlier);
        if (other.folder == place.folder && other.base == place.base)
            return earlier;
    }
    return "";
}

// Why the source is not split; "" when it is.
std::string refusalOf(const fs::path& source, const std::vector<fs::path>& kept, const std::vector<std::string>& split)
{
    // The report holds the real name, a line of its own ending in CR LF: it
    // would not read back, and no later run could tell the outputs as its.
    if (source.string().find("\r\n") != std::string::npos)
        return "its path holds a line end (CR LF), which its report cannot hold in a line; rename it";
    std::string clash = clashingFile(source, kept);
    if (!clash.empty())
        return "its outputs could replace " + shownName(clash);
    std::string shared = sharedOutputs(source, split);
    return shared.empty() ? "" : "its outputs would replace those of " + shownName(shared);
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

RunPlan planRun(const std::vector<std::string>& named)
{
    std::vector<fs::path> kept;   // every file named but those skipped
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
        keepFile(file.string());
    }
    RunPlan plan;
    for (const fs::path& file : kept) {
        std::string refusal = refusalOf(file, kept, plan.toSplit);
        if (refusal.empty()) {
            plan.toSplit.push_back(file.string());
        } else {
            frontEnd().showNote(("Not splitting " + shownName(file.string()) + ": " + refusal).c_str());
            plan.anyRefused = true;
        }
    }
    return plan;
}
