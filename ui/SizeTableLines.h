// The lines of a size-table file, and the classes that its size lines give.
#pragma once

#include "split/SizeClasses.h"

#include <cstdint>
#include <cstdio>

// What the last reading of a size-table file could not keep.
struct SizeTableReading {
    int32_t firstLineBeyondCapacity;   // 0 unless the table was full before a size line
    int32_t linesBeyondCapacity;       // size lines that found the table full
};

// Replaces the classes of table with the size lines of an open file, in file
// order, up to the table's capacity, and tells what found no room into reading.
// Fields end at ';' and at the line's end, a run of them counting as one; the
// first field names a size line when it begins with "SIZE"; the label is taken
// whole, cut before a character at its 51st byte; numbers are read as atoi
// reads them, held at the 32-bit limits. A line ends at LF, CR LF or CR,
// however long it is, and a leading UTF-8 byte-order mark is passed over. A
// size line without a label and four numbers gives no class. The run fields of
// the rows stay as they are.
void readSizeLines(std::FILE* file, SizeClassTable& table, SizeTableReading& reading);

// The note on size lines that found the table full, written into note
// (noteSize bytes); empty when every size line found room.
void describeCapacityCut(const SizeTableReading& reading, char* note, int noteSize);
