// The page-size census: every page of the active document measured and
// classed exactly as a split would class it, with nothing written. One note
// tells, for each output file a split would write, its label, its number of
// pages, its path and its pages (CensusNoteForm.h).
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstdint>

// Run by the "Count page sizes..." item: reads the size-table file, counts
// the pages and shows the note. The table is left with the classes it listed.
void HOSTCALL runCensusCommand(void* clientData);

// The note of a census whose rows' pageCount and outputPath are filled and
// whose page i went to row rowOfPage[i]; false when memory ran out.
bool formatCensusNote(const char* fullPath, int32_t pageLimit, const uint8_t* rowOfPage);

// The note formatCensusNote made last.
const char* censusNoteText();
