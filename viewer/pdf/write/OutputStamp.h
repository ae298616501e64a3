// A mark that each output carries from its split: its name, size and
// modification time as written, in an extended attribute of the file. An editor's save
// changes them, and a save under the name makes a new file without the mark,
// so a later split tells an output as its split left it from one the user
// has changed since, without reading it. The mark goes with the file through
// copies that keep times and attributes (`cp -a`); renamed to another name,
// it is no longer the output it was.
#pragma once

#include <string>

// Marks the written file, to be named `name` (no folder); where the file
// system keeps no extended attributes, it stays unmarked.
void stampOutput(int fd, const std::string& name);

enum class OutputMark {
    asWritten,   // a regular file whose mark tells its name, size and modification time as they are
    changed,     // anything else: no mark, another size or time, not a regular file
    unkept,      // a regular file on a file system that keeps no marks
};
OutputMark outputMarkOf(const std::string& path);
