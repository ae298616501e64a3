#include "viewer/pdf/write/HeldSaves.h"

#include "viewer/pdf/write/LandingJournal.h"
#include "viewer/pdf/write/PendingFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

struct HeldSave {
    int folder;
    std::string file;       // its name in the folder
    std::string target;     // the path saved to
    std::string replaces;   // what stood at the target as the save began
    LandingJournal::Save landing;
    bool landed = false;
};

// Plain: everything runs on the viewer's one thread.
bool holding;
std::string heldReport;
std::vector<HeldSave> held;
// The journal of the saves that landed, in the first one's folder; "" before.
std::string journalName;

std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void drop(const HeldSave& save)
{
    if (!save.landed)
        removePendingFile(save.folder, save.file, save.target);
}

void closeFolders()
{
    for (const HeldSave& save : held)
        close(save.folder);
    held.clear();
    journalName.clear();
    deferEndingSignals(false);
}

bool writeJournal(int folder, const LandingJournal& journal)
{
    journalName = ownFileName(nameOf(journal.report.empty() ? held.front().target : journal.report), "journal");
    int fd = openat(folder, journalName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = journalText(journal);
    errno = 0;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int error = errno != 0 ? errno : EFBIG;
    if (close(fd) != 0 || !written) {
        unlinkat(folder, journalName.c_str(), 0);
        errno = written ? errno : error != 0 ? error : EIO;
        return false;
    }
    return true;
}

// Lands one save: its target's earlier file kept aside first, by a link where
// the file system has them.
bool land(HeldSave& save)
{
    const LandingJournal::Save& landing = save.landing;
    if (!landing.earlierIdentity.empty()) {
        unlinkat(save.folder, landing.earlier.c_str(), 0);
        if (linkat(save.folder, landing.target.c_str(), save.folder, landing.earlier.c_str(), 0) != 0 &&
            renameat(save.folder, landing.target.c_str(), save.folder, landing.earlier.c_str()) != 0)
            return false;
    }
    if (renameat(save.folder, save.file.c_str(), save.folder, landing.target.c_str()) != 0)
        return false;
    forgetPendingFile(save.folder, save.file);
    save.landed = true;
    return true;
}

// Every save of the journal back as it was, the last first; false when a
// file could not be put back, which leaves the journal for the next run.
bool putBackAll()
{
    bool all = true;
    for (auto save = held.rbegin(); save != held.rend(); ++save)
        all = putBack(save->folder, save->landing) && all;
    return all;
}

}  // namespace

void holdSaves(bool hold) { holding = hold; }

bool savesHeld() { return holding; }

void holdSavesForReport(const std::string& report) { heldReport = report; }

void holdSave(int folder, const std::string& file, const std::string& target, const std::string& replaces)
{
    std::string name = nameOf(target);
    held.push_back({folder, file, target, replaces, {name, keptAsideName(name, std::to_string(getpid())), "", ""}});
}

bool anySavesHeld() { return !held.empty() && journalName.empty(); }

std::string landHeldSaves()
{
    if (held.empty())
        return "";
    LandingJournal journal;
    journal.report = heldReport;
    struct stat before;
    if (!heldReport.empty() && lstat(heldReport.c_str(), &before) == 0)
        journal.reportBefore = identityOf(before);
    std::set<std::string> targets;
    std::string failure;
    for (HeldSave& save : held) {
        // Of two saves to one target, the file before the first is the earlier one.
        if (targets.insert(save.landing.target).second) {
            save.landing.earlierIdentity = identityAt(save.folder, save.landing.target);
            // What the save was allowed to replace, and nothing put there since.
            if (save.landing.earlierIdentity != save.replaces && failure.empty())
                failure = "Cannot save " + save.target + ": another file took its name while the split ran";
        }
        save.landing.identity = identityAt(save.folder, save.file);
        journal.saves.push_back(save.landing);
    }
    if (!failure.empty())
        return failure + dropHeldSaves();
    int folder = held.front().folder;
    deferEndingSignals(true);
    if (!writeJournal(folder, journal)) {
        failure = "Cannot save " + held.front().target + ": " + std::strerror(errno) + " (writing " +
                  (std::filesystem::path(held.front().target).parent_path() / journalName).string() + ")";
        journalName.clear();
    }
    for (size_t at = 0; failure.empty() && at < held.size(); ++at) {
        if (!land(held[at]))
            failure = "Cannot save " + held[at].target + ": " + std::strerror(errno);
    }
    return failure.empty() ? "" : failure + dropHeldSaves();
}

void keepLandedSaves()
{
    bool all = true;
    for (const HeldSave& save : held)
        all = keepNew(save.folder, save.landing) && all;
    if (all && !journalName.empty())
        unlinkat(held.front().folder, journalName.c_str(), 0);
    closeFolders();
}

std::string dropHeldSaves()
{
    if (held.empty())
        return "";
    bool putBack = journalName.empty() || putBackAll();
    if (putBack && !journalName.empty())
        unlinkat(held.front().folder, journalName.c_str(), 0);
    for (const HeldSave& save : held)
        drop(save);
    closeFolders();
    std::string left = takeUnremovedFiles();
    if (!putBack)
        left += "; the earlier files are put back by the next run over the folder";
    return left;
}
