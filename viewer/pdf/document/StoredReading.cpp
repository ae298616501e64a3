/*
 * Decides whether a source's stored bytes can stand in for libqpdf's reading, and builds its
 * offset table on first use.
 */
#include "viewer/pdf/document/StoredReading.h"

#include <cstdlib>
#include <cstring>

bool storedBytesServe(QpdfDocument& source)
{
    const char* writer = std::getenv("TOBRINEL_WRITER");
    return source.file && !source.repaired && !source.qpdf.isEncrypted() &&
           !(writer != nullptr && std::strcmp(writer, "libqpdf") == 0);
}

const StoredOffsets& storedOffsetsOf(QpdfDocument& source)
{
    // The document owns the table, so the returned reference lasts while it does.
    if (!source.storedOffsets)
        source.storedOffsets = std::make_shared<StoredOffsets>(source.qpdf.getXRefTable());
    return *source.storedOffsets;
}
