/*
 * Finds the files that ended processes left in a folder and settles them, gathering notes for the
 * caller. The folder is listed once, and the names of ours in it are split into process and kind.
 * Journals come first: each tells whether its run's new files stay or the earlier ones return.
 * Only then are the other leftovers gone through, since settling a journal uses up the earlier
 * files it names.
 */
#include "viewer/pdf/write/Leftovers.h"

#include "viewer/pdf/write/LandingJournal.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char ours[] = ".tobrinel-";
// A journal holds a few names per output.
const size_t journalSizeLimit = 1 << 20;

struct OwnFile {
    std::string name;
    std::string process;
    std::string kind;   // "journal", "old", or the letters of a temporary file
};

bool digits(const std::string& text)
{
    // The loop below would let an empty text pass as all digits.
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A file of ours by its name, of the running user's, whose process is gone.
bool ownLeftover(int folder, const std::string& name, OwnFile& file)
{
    // The last mark counts, as the name ahead of it may hold the mark too. In
    // .a.pdf.tobrinel-123-old the rest is "123-old", which gives process "123" and kind "old".
    size_t at = name.rfind(ours);
    if (name.empty() || name[0] != '.' || at == std::string::npos)
        return false;
    std::string rest = name.substr(at + sizeof ours - 1);
    size_t dash = rest.find('-');
    file = {name, rest.substr(0, dash), dash == std::string::npos ? "" : rest.substr(dash + 1)};
    struct stat status;
    if (!digits(file.process) || file.kind.empty() ||
        fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || status.st_uid != geteuid())
        return false;
    // Signal 0 is not delivered, it only asks whether the process exists. EPERM means that it
    // does, under another user, so ESRCH alone marks a leftover.
    return kill(static_cast<pid_t>(std::stol(file.process)), 0) != 0 && errno == ESRCH;
}

bool readSmallFile(int folder, const std::string& name, std::string& text)
{
    // O_NOFOLLOW refuses a symbolic link at that name, and O_NONBLOCK keeps the open from waiting
    // for a writer when a FIFO stands there.
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.assign(journalSizeLimit, '\0');
    size_t got = 0;
    for (ssize_t n; got < text.size() && (n = read(fd, &text[got], text.size() - got)) > 0;)
        got += static_cast<size_t>(n);
    close(fd);
    text.resize(got);
    // A full buffer is refused even when the file ends right there, since more could follow.
    return got < journalSizeLimit;
}

// The report's own temporary files, which the plug-in names REPORT.XXXXXX.tmp.
bool reportTemporary(const std::string& name, const std::string& report)
{
    const std::string start = report + ".";
    // Ten characters follow the start: six hexadecimal digits and ".tmp", as in
    // out.json.1a2B3c.tmp.
    if (name.size() != start.size() + 10 || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    for (size_t at = start.size(); at < start.size() + 6; ++at)
        if (!std::isxdigit(static_cast<unsigned char>(name[at])))
            return false;
    return true;
}

// Owns the open folder, which the calls by bare name go through, and so cannot be copied: two
// owners would close the same descriptor.
class Folder {
public:
    explicit Folder(const std::string& path) : path(path)
    {
        fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~Folder()
    {
        if (fd >= 0)
            close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        // closedir closes the descriptor the listing was opened on, so it gets a duplicate and fd
        // stays open. The two share one read position, hence the rewinddir.
        int listing = fd < 0 ? -1 : dup(fd);
        DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
        if (dir == nullptr) {
            if (listing >= 0)
                close(listing);
            return found;
        }
        rewinddir(dir);
        while (dirent* entry = readdir(dir))
            found.push_back(entry->d_name);
        closedir(dir);
        return found;
    }

    void remove(const std::string& name)
    {
        // The names come from a listing made before any change, so one that is gone by now counts
        // as removed.
        if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
            notes.push_back("Cannot remove " + pathOf(name) + ", left by a split that was stopped: " +
                            std::strerror(errno));
    }
    std::string pathOf(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }

    // Ends the journal's run as its report tells: whole, or put back.
    void settle(const OwnFile& file, const std::vector<std::string>& names)
    {
        std::string text;
        LandingJournal journal;
        if (!readSmallFile(fd, file.name, text) || !readJournal(text, file.process, journal)) {
            // Cut short: it was being written, and nothing had landed yet.
            remove(file.name);
            return;
        }
        struct stat report;
        // The report lands after the saves, so a new file at its path proves them all landed. With
        // "8:41" noted before, "8:57" now means whole, while "8:41" still, or no report at all,
        // means put back.
        bool whole = lstat(journal.report.c_str(), &report) == 0 && identityOf(report) != journal.reportBefore;
        bool settled = true;
        // The call stands ahead of "&& settled" so that one failure does not keep the remaining
        // saves from being tried.
        for (auto save = journal.saves.rbegin(); save != journal.saves.rend(); ++save)
            settled = (whole ? keepNew(fd, *save) : putBack(fd, *save)) && settled;
        std::string reportName = std::filesystem::path(journal.report).filename().string();
        for (const std::string& name : names)
            if (reportTemporary(name, reportName))
                remove(name);
        // The journal stays after a failure, for a later call to try again; saves that are already
        // settled then pass as done.
        if (!settled) {
            notes.push_back("Cannot put back the earlier split beside " + journal.report + " that a split stopped "
                            "while its outputs were landing: " + std::strerror(errno) + "; " + pathOf(file.name) +
                            " tells which files are whose");
            return;
        }
        if (!whole)
            notes.push_back("Put back the earlier outputs beside " + journal.report +
                            ": a split was stopped while its outputs were landing");
        // Goes last: if this run is stopped before here, the next one still finds the journal and
        // can finish the work.
        remove(file.name);
    }

    std::string path;
    int fd = -1;
    std::vector<std::string> notes;
};

}  // namespace

std::vector<std::string> clearLeftovers(const std::string& path)
{
    Folder folder(path);
    if (folder.fd < 0)
        return {};
    std::vector<std::string> names = folder.names();
    std::vector<OwnFile> leftovers;
    for (const std::string& name : names) {
        OwnFile file;
        if (ownLeftover(folder.fd, name, file))
            leftovers.push_back(file);
    }
    for (const OwnFile& file : leftovers)
        if (file.kind == "journal")
            folder.settle(file, names);
    // Journals were dealt with above and are passed over here. An "old" file may have been moved
    // or removed along with its journal, so its note depends on its still being there.
    for (const OwnFile& file : leftovers) {
        // An earlier file without its journal is kept: it may be the only copy.
        if (file.kind == "old" && faccessat(folder.fd, file.name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
            folder.notes.push_back("Keeping " + folder.pathOf(file.name) +
                                   ": an earlier output set aside by a split that was stopped");
        else if (file.kind != "journal" && file.kind != "old")
            folder.remove(file.name);
    }
    return folder.notes;
}
