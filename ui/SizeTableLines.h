// The lines of a size-table file: which become classes of the table, which
// are passed over and why, so that the user can be told.
#pragma once

#include "SizeClasses.h"

#include <cstdint>
#include <cstdio>

enum class SkipReason : int16_t {
    missingFields,     // fewer than the keyword, the label and four numbers
    notWholeNumber,    // a number field that is not a whole number in 32 bits
    emptyRange,        // a lowest value above the highest
};

struct SkippedLine {
    int32_t line;   // 1-based
    SkipReason reason;
};

// What the last reading of a size-table file found.
const int skippedLinesKept = 5;
struct SizeTableReading {
    int32_t classesRead;
    int32_t skippedCount;                      // every size line passed over
    SkippedLine skipped[skippedLinesKept];     // the first of them
    int32_t firstLineBeyondCapacity;           // 0 unless the table was full before a size line
    int32_t linesBeyondCapacity;               // size lines that found the table full
};

// Replaces the classes of table with the size lines of an open file, in file
// order, up to the table's capacity, and tells what was read into reading.
// A leading UTF-8 byte-order mark is passed over; a line ends at LF, CR LF or
// CR, however long it is; fields are trimmed of blanks. The run fields of the
// rows stay as they are.
void readSizeLines(std::FILE* file, SizeClassTable& table, SizeTableReading& reading);

// "N size classes read", followed by a line for each skipped line kept and one
// for the lines beyond the table's capacity, written into note (noteSize bytes).
void describeSizeTableReading(const SizeTableReading& reading, char* note, int noteSize);

// True when the reading passed over any size line.
bool sizeLinesSkipped(const SizeTableReading& reading);
