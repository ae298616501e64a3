/*
 * Turns the record of a run's saves into text and back, and ends a single save in either
 * direction. journalText and readJournal must agree on the order of the fields, three of them for
 * each save. putBack and keepNew look up what stands at a save's names now and compare it with the
 * recorded identities before they rename or unlink.
 */
#include "viewer/pdf/write/LandingJournal.h"

#include "viewer/pdf/write/PendingFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char firstLine[] = "tobrinel landing journal 1";

// No path can hold a NUL, so it ends a field without escaping, and an empty value still counts as
// one.
void field(std::string& text, const std::string& value)
{
    text += value;
    text += '\0';
}

}  // namespace

std::string journalText(const LandingJournal& journal)
{
    // Shrinks with each target: out-1.pdf and out-2.pdf leave "out-" here, then "1.pdf" and
    // "2.pdf" as their rests. A single save's whole name is the start, its rest empty.
    std::string shared = journal.saves.empty() ? "" : journal.saves.front().target;
    for (const LandingJournal::Save& save : journal.saves) {
        size_t same = 0;
        while (same < shared.size() && same < save.target.size() && shared[same] == save.target[same])
            ++same;
        shared.resize(same);
    }
    std::string text;
    field(text, firstLine);
    field(text, journal.report);
    field(text, journal.reportBefore);
    field(text, shared);
    field(text, std::to_string(journal.saves.size()));
    for (const LandingJournal::Save& save : journal.saves) {
        field(text, save.target.substr(shared.size()));
        field(text, save.earlierIdentity);
        field(text, save.identity);
    }
    field(text, "end");
    return text;
}

bool readJournal(const std::string& text, const std::string& process, LandingJournal& journal)
{
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return false;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Two saves make 12 fields, five ahead of theirs and "end" behind, and (12 - 6) / 3 is the 2
    // that field 4 must hold. Fewer than 6 is ruled out first, as the subtraction would wrap
    // around.
    if (fields.size() < 6 || fields[0] != firstLine || fields.back() != "end" || (fields.size() - 6) % 3 != 0 ||
        fields[4] != std::to_string((fields.size() - 6) / 3))
        return false;
    journal.report = fields[1];
    journal.reportBefore = fields[2];
    for (size_t at = 5; at + 3 < fields.size(); at += 3) {
        std::string target = fields[3] + fields[at];
        journal.saves.push_back({target, keptAsideName(target, process), fields[at + 1], fields[at + 2]});
    }
    return true;
}

std::string keptAsideName(const std::string& target, const std::string& process)
{
    return ownFileName(target, "old", process);
}

std::string identityOf(const struct stat& status)
{
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

std::string identityAt(int folder, const std::string& name)
{
    struct stat status;
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? identityOf(status) : "";
}

bool putBack(int folder, const LandingJournal::Save& save)
{
    std::string now = identityAt(folder, save.target);
    std::string kept = identityAt(folder, save.earlier);
    // Without the test for empty, a save that had no earlier file would match "" with "" and never
    // reach the removal of its new file below.
    if (!kept.empty() && kept == save.earlierIdentity) {
        // Kept aside by a link, the new file not yet over it: the target is
        // the earlier file still, which a rename onto itself would leave twice.
        if (kept == now)
            return unlinkat(folder, save.earlier.c_str(), 0) == 0;
        return renameat(folder, save.earlier.c_str(), folder, save.target.c_str()) == 0;
    }
    if (!now.empty() && now == save.identity)
        return unlinkat(folder, save.target.c_str(), 0) == 0;
    return true;
}

bool keepNew(int folder, const LandingJournal::Save& save)
{
    std::string kept = identityAt(folder, save.earlier);
    return kept.empty() || kept != save.earlierIdentity || unlinkat(folder, save.earlier.c_str(), 0) == 0;
}
