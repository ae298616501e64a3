// Which of the files named for a run are split. A file is split only when no
// output or report of it could replace a file named in the same run (the
// source itself included, through any link), nor the outputs of a file split
// before it; an earlier output named again is skipped, so that a run over
// every PDF of a folder does not split outputs into outputs of outputs, and so
// is a file named again under another path. A census plans its files so too.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunPlan {
    std::vector<std::string> toSplit;   // in the order named
    bool anyRefused = false;            // a file was not split for a clash
    // The files refused for a clash, each with the note that told why.
    std::vector<std::pair<std::string, std::string>> refused;
};

// Shows a note for every file refused or skipped, naming the file and the one
// it would clash with, but one line for all the earlier outputs skipped (how
// many, and in which folders), and none for them when `quiet`; has the viewer
// keep every file named that is not an earlier output, so that no save
// replaces it. Unless `replaceAny`, a file is refused whose report would
// replace a file that is no report of it.
RunPlan planRun(const std::vector<std::string>& named, bool replaceAny, bool quiet);

// Before a split: what stopped runs left in the folders of the files named
// is put right (Leftovers.h), with a note for each split put back and each
// file that could not be removed.
void clearLeftoversBeside(const std::vector<std::string>& named);
