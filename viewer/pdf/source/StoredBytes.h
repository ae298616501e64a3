// The source's bytes as the stored-bytes writer reads them: a length and a
// read at an offset, so that the writer does not care where they are held.
#pragma once

#include "viewer/pdf/source/SourceFile.h"

#include <cstddef>
#include <functional>

struct StoredBytes {
    unsigned long long size;
    // Copies up to `length` bytes from `offset` into `into`; fewer only at the
    // end of the source. Throws when they cannot be read.
    std::function<size_t(unsigned long long offset, char* into, size_t length)> readAt;
    // Where the bytes are a file's: writes `length` bytes from `offset` to
    // the file `out` at its offset, within the kernel, and gives how many it
    // wrote, fewer (0 among them) where the kernel cannot, for the caller to
    // write the rest itself. Empty where the bytes are held otherwise.
    std::function<size_t(unsigned long long offset, size_t length, int out)> copyTo;
};

// The bytes of a source read through its file, as it was opened: a read that
// comes short of that throws, so that no output is written short.
StoredBytes storedBytesOf(SourceFile& file);
