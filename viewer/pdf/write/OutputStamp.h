// A mark that each output carries from its split: its size and modification
// time as written, in an extended attribute of the file. An editor's save
// changes them, and a save under the name makes a new file without the mark,
// so a later split tells an output as its split left it from one the user
// has changed since, without reading it. The mark goes with the file through
// renames, and through copies that keep times and attributes (`cp -a`).
#pragma once

#include <string>

// Marks the written file; where the file system keeps no extended
// attributes, it stays unmarked.
void stampOutput(int fd);

// True when the file at `path` is a regular file whose mark tells its size and
// modification time as they are, and, on a file system that keeps no marks,
// for any regular file.
bool outputAsWritten(const std::string& path);
