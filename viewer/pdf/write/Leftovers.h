// What a run that was killed (SIGKILL, the kernel out of memory) leaves in a
// folder: its temporary files, and, when it was killed while its saves
// landed, its journal and the earlier files kept aside (HeldSaves.h). The
// next run over the folder puts it right before it reads anything there.
#pragma once

#include <string>
#include <vector>

// Looks through the folder for files of ours whose process has ended and
// that belong to the running user: puts back the earlier files of a run whose
// report had not landed after its saves (or keeps the new ones, when it had),
// and removes temporary files. Gives a note for each split put back and for
// each file that could not be removed, naming it.
std::vector<std::string> clearLeftovers(const std::string& folder);
