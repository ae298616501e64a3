/*
 * Offers a file's bytes in memory as bounded reads by offset; the result refers to `bytes`, which
 * must outlive it.
 */
#include "StoredBytes.h"

#include <algorithm>
#include <cstring>

StoredBytes storedBytesOf(const SourceBytes& bytes)
{
    return {bytes.size(), [&bytes](unsigned long long offset, char* into, size_t length) {
                if (offset >= bytes.size())
                    return size_t(0);
                // Of 10 bytes, 4 asked at offset 8 give 2.
                size_t count = std::min(length, bytes.size() - static_cast<size_t>(offset));
                std::memcpy(into, bytes.data() + offset, count);
                return count;
            }};
}
