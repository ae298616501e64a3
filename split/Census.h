// The page-size census: every page of the active document measured and
// classed exactly as a split would class it, with nothing written. One note
// tells, for each output file a split would write, its label, its number of
// pages, its path and its pages (CensusNoteForm.h).
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstdint>

// Counts the pages of `source` against the size-class table and shows the
// note; the table is left with the `listedCount` classes it listed.
void countPageSizes(PDDoc source, int32_t listedCount);

// The note of a census whose rows' pageCount and outputPath are filled and
// whose page i went to row rowOfPage[i]; false when memory ran out.
bool formatCensusNote(const char* fullPath, int32_t pageLimit, const uint8_t* rowOfPage);

// The note formatCensusNote made last.
const char* censusNoteText();
