#include "viewer/pdf/source/StoredBytes.h"

StoredBytes storedBytesOf(SourceFile& file)
{
    return {static_cast<unsigned long long>(file.openedSize()),
            [&file](unsigned long long offset, char* into, size_t length) {
                return file.copyAt(static_cast<qpdf_offset_t>(offset), into, length);
            },
            [&file](unsigned long long offset, size_t length, int out) {
                return file.copyTo(static_cast<qpdf_offset_t>(offset), length, out);
            }};
}
