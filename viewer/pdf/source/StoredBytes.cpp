#include "viewer/pdf/source/StoredBytes.h"

#include <cstdlib>
#include <cstring>

StoredBytes storedBytesOf(SourceFile& file)
{
    return {static_cast<unsigned long long>(file.openedSize()),
            [&file](unsigned long long offset, char* into, size_t length) {
                return file.copyAt(static_cast<qpdf_offset_t>(offset), into, length);
            }};
}

bool storedBytesServe(QpdfDocument& source)
{
    const char* writer = std::getenv("TOBRINEL_WRITER");
    return source.file && !source.repaired && !source.qpdf.isEncrypted() &&
           !(writer != nullptr && std::strcmp(writer, "libqpdf") == 0);
}

const StoredOffsets& storedOffsetsOf(QpdfDocument& source)
{
    if (!source.storedOffsets)
        source.storedOffsets = std::make_unique<StoredOffsets>(source.qpdf.getXRefTable());
    return *source.storedOffsets;
}
