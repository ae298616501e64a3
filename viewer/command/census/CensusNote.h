// The plug-in's census note (CensusNoteForm.h) read back into its parts, for
// scripts that want the census as data.
#pragma once

#include <string>
#include <vector>

struct PageRange {
    int first;   // page numbers from 1, both included
    int last;
};

// One output file that a split would write.
struct CensusLine {
    std::string label;
    int pages;
    std::string output;
    std::vector<PageRange> ranges;
};

struct Census {
    std::string source;
    int totalPages;
    std::vector<CensusLine> lines;
};

// False when the note does not have the census note's form (it is then some
// other note of the plug-in, such as a problem it met).
bool parseCensusNote(const std::string& note, Census& census);

// The note for a terminal: a quoted name or label that shownName would
// escape is shown in its $'...' form in place of the quotes; the rest stands.
std::string shownCensusNote(const std::string& note);
