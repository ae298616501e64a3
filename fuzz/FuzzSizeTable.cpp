// The size-table reader over any bytes: every row it keeps must have a label
// that ends within its field and names a file, and its note must fit.
#include "ui/SizeTableLines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return 0;
    static SizeClassTable table;
    SizeTableReading reading;
    readSizeLines(file, table, reading);
    std::fclose(file);
    if (table.count < 0 || table.count > sizeClassCapacity || table.listedCount != table.count)
        std::abort();
    for (int row = 0; row < table.count; ++row) {
        const SizeClass& sizeClass = table.rows[row];
        if (std::memchr(sizeClass.label, '\0', labelSize) == nullptr || sizeClass.label[0] == '\0')
            std::abort();
    }
    if ((reading.linesBeyondCapacity > 0) != (reading.firstLineBeyondCapacity > 0) ||
        (reading.linesBeyondCapacity > 0 && table.count != sizeClassCapacity))
        std::abort();
    char note[256];
    describeCapacityCut(reading, note, sizeof note);
    return 0;
}
