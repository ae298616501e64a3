#include "host/PathConvention.h"

#include <windows.h>

#include <cstring>

const PathConvention& platformPaths = windowsPaths;

// NTFS compares names by upper-casing each UTF-16 unit through one table, the
// same for every locale; so does CompareStringOrdinal ignoring case, where
// CharUpperBuff and LCMapStringEx follow a locale (its dotted and dotless i).
// The names are in the ANSI code page, as the paths the plug-in saves to are.
bool sameNameIgnoringCase(const char* nameA, const char* nameB)
{
    wchar_t wideA[MAX_PATH];
    wchar_t wideB[MAX_PATH];
    int lengthA = MultiByteToWideChar(CP_ACP, 0, nameA, -1, wideA, MAX_PATH);
    int lengthB = MultiByteToWideChar(CP_ACP, 0, nameB, -1, wideB, MAX_PATH);
    // Names too long for a path are alike only byte for byte.
    if (lengthA == 0 || lengthB == 0)
        return std::strcmp(nameA, nameB) == 0;
    return CompareStringOrdinal(wideA, lengthA - 1, wideB, lengthB - 1, TRUE) == CSTR_EQUAL;
}
