// Opening a file the user names for reading: only a regular file is read, so
// that a device or a pipe under that name can neither hold the dialog up nor
// feed it without end. The platform's way to tell, without waiting on it.
#pragma once

#include <cstdio>

// Opens path for binary reading when it is a regular file (through links);
// null for anything else, and when it cannot be opened.
std::FILE* openRegularFile(const char* path);
