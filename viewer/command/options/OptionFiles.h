// Files named to options: read only when they are regular files, so that a
// device or a FIFO named there (/dev/zero, a pipe nobody writes to) can
// neither hold the command up nor fill its memory.
#pragma once

#include <string>

// A descriptor open for reading on path, a regular file (links followed);
// -1, with `why` saying so ("No such file or directory", "not a regular
// file"), for anything else. Opening never waits on the file.
int openOptionFile(const std::string& path, std::string& why);
