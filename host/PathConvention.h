// How paths are written on a platform. Both conventions are plain functions so
// that each can be tested everywhere; the platform file picks the live one.
#pragma once

#include <cstddef>

struct PathConvention {
    bool (*isSeparator)(char c);
    char separator;   // the one this platform writes between folders
    // Turns a device-independent path text ("/C/dir/file") into this platform's
    // path text in place, in a buffer of `size` bytes. Gives false, with the text
    // untouched, when the result would not fit.
    bool (*fromDeviceIndependent)(char* text, std::size_t size);
    // File names that differ only in the case of their letters name one file.
    bool caseBlindNames;
};

// True when the two names are one where file names ignore case, compared as
// the platform's file system compares them. On Windows that is the system's
// ordinal comparison without case, which folds letters beyond A to Z too
// ("É" and "é"); elsewhere only A to Z fold.
bool sameNameIgnoringCase(const char* nameA, const char* nameB);

extern const PathConvention windowsPaths;
extern const PathConvention posixPaths;
extern const PathConvention& platformPaths;
