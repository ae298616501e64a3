// Outputs of an earlier split, known by the report beside their source.
#pragma once

#include <string>

struct EarlierOutput {
    std::string source;   // the PDF it was split from
    std::string report;   // the report that lists it
};

// When the report beside a source lists the file (an absolute path) as one of
// that source's outputs, fills `found` and gives true.
bool findEarlierOutput(const std::string& file, EarlierOutput& found);
