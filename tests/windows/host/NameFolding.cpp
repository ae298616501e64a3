/*
 * Runs the plug-in's sameNameIgnoringCase over pairs of names and compares each answer with the
 * expected one. The pairs are raw bytes that mean these letters in code page 1252, so under
 * another code page they are skipped.
 */
#include "tests/windows/host/NameFolding.h"

#include "host/PathConvention.h"
#include "tests/windows/host/Checks.h"

#include <windows.h>

namespace {

struct FoldCase {
    const char* what;
    const char* a;   // in the ANSI code page 1252
    const char* b;
    bool same;
};

const FoldCase foldCases[] = {
    {"A-Z fold", "Letter", "LETTER", true},
    {"accented letters fold", "\xC9t\xE9", "\xE9T\xC9", true},
    {"letters outside Latin-1 fold (y with diaeresis)", "\xFF", "\x9F", true},
    {"different accents stay apart", "\xC9", "\xCA", false},
    {"different letters stay apart", "A4", "A5", false},
};

}  // namespace

void checkNameFolding()
{
    // Other code pages map these bytes to other letters.
    if (GetACP() != 1252) {
        // Passing true keeps a machine with another code page from counting as a failure.
        check(true, "name folding not checked: the ANSI code page is " + std::to_string(GetACP()) + ", not 1252");
        return;
    }
    for (const FoldCase& c : foldCases)
        checkEqual(sameNameIgnoringCase(c.a, c.b), c.same, "output names without case: " + std::string(c.what));
}
