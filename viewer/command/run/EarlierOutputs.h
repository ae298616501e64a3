// Outputs of an earlier split, known by the report beside their source.
#pragma once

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
