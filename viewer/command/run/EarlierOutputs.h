// Outputs of an earlier split, known by the report beside their source.
#pragma once

#include "viewer/tables/KeptFiles.h"

#include <string>

struct EarlierOutput {
    std::string source;   // the PDF it was split from
    std::string report;   // the report that lists it
};

// When the report beside a source is one that a split of that source wrote,
// and lists the file (an absolute path) with the number of pages its page
// tree states, fills `found` and gives true. Anything else near a report, planted or
// stale, leaves the file the user's own. A file over the size of any report
// is never read, and gets a note naming it.
bool findEarlierOutput(const std::string& file, EarlierOutput& found);

// How the user lets a file at a split's names go, as the notes say it.
extern const char howToReplace[];

// The report of a split of the source: BASE_split_report.txt, BASE being the
// source's path less its extension.
std::string reportPathOf(const std::string& source);

// The report's path when something other than a folder stands there that is
// no report of a split of the source (in the form a split writes, naming
// it); "" otherwise.
std::string foreignReportOf(const std::string& source);

// What a split of the source may replace: the outputs that the report beside
// it lists and that are as their split left them, by their marks
// (OutputStamp.h), or, where the file system keeps none, by holding the pages
// it says; those it lists that changed since are named apart.
ReplaceableFiles replaceableBy(const std::string& source);

// Before a file is split: a save replaces only its earlier outputs as they
// were written, unless the user let every file at their names go (`replace`).
void limitReplacing(const std::string& file, bool replace);
