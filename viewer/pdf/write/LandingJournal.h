// The journal of a run's saves as they land (HeldSaves.h), read by the next
// run over their folder when the run was killed before it was whole
// (Leftovers.h). It lies in the saves' folder as ownFileName(report's name,
// "journal"), and holds, each field ended by a NUL byte: a first line of its
// own, the report's path and the identity of the file there before the run
// ("" for none), the start that the names of all targets share, the number of
// saves, and for each the rest of its target's name, the identity of the
// file there before ("" for none) and that of the new file; then "end". The earlier file of a target is kept aside meanwhile
// as ownFileName(target, "old") of the journal's process. Names are within
// the folder; an identity is "DEVICE:INODE". Short, as it is written where
// the outputs and the report are, under the same limits.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

struct LandingJournal {
    struct Save {
        std::string target;
        std::string earlier;            // the name the earlier file is kept aside under
        std::string earlierIdentity;    // of the earlier file; "" when there was none
        std::string identity;           // of the new file
    };
    std::string report;
    std::string reportBefore;   // identity; "" when there was none
    std::vector<Save> saves;
};

std::string journalText(const LandingJournal& journal);
// False for a text that is not a whole journal; `process` is the id in the
// journal's name.
bool readJournal(const std::string& text, const std::string& process, LandingJournal& journal);
// The name an earlier file is kept aside under by the process.
std::string keptAsideName(const std::string& target, const std::string& process);

// "DEVICE:INODE" of the entry, "" when there is none.
std::string identityOf(const struct stat& status);
std::string identityAt(int folder, const std::string& name);

// The two ways a save of the journal ends, in the folder open as `folder`:
// the earlier file goes back to the target (a new file where there was none
// goes), or, the run being whole, the earlier file kept aside goes. Only the
// files the journal names by their identities are touched: whatever else
// stands at those names meanwhile stays. False when a file could not be put
// back or removed.
bool putBack(int folder, const LandingJournal::Save& save);
bool keepNew(int folder, const LandingJournal::Save& save);
