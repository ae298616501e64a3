// Writing a file so that it takes another's place only once it is complete:
// the platform's ways to make a new file and to rename it over an old one.
#pragma once

#include <cstdio>

// Creates a file that does not exist yet and opens it for binary writing;
// null, with errno set, when the name is taken by anything at all, a link
// included.
std::FILE* createNewFile(const char* path);

// Zero when a complete file may take the place of the entry at `path`: there
// is none, or it is not a folder and not a read-only file. Otherwise the
// system's error number for why not: EISDIR, or EACCES for a read-only file.
int replacementRefusal(const char* path);

// Renames the complete file `from` to `to`, replacing the entry at `to` (a
// link there is replaced, never followed). What replacementRefusal refuses is
// not replaced; where the system has permission bits, the new file takes the
// read, write and execute bits of the old regular file when the running user
// owns it. False, with errno set to the system's reason, on failure.
bool replaceFile(const char* from, const char* to);
