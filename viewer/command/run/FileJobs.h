// Files split at once, each in a worker process of its own: the plug-in and
// the viewer keep their state process-wide, so a worker is a copy of the
// command, forked once the run's checks across all files are made.
#pragma once

#include "viewer/command/terminal/ProgressLine.h"

#include <functional>
#include <string>
#include <vector>

// The cores this process may run on.
int usableCores();

// Runs `splitOne` for each file in a worker, at most `jobs` at a time. What a
// worker writes to stderr is passed on whole and in the order the files were
// named: the first file's lines as they come, each later file's once those
// before it are done. The workers draw no progress of their own: a `line`
// (or null) shows how many files are done. `splitOne` gives whether its file
// was split; true when every file was.
bool runFileJobs(const std::vector<std::string>& files, int jobs,
                 const std::function<bool(const std::string& file)>& splitOne, ProgressLine* line);
