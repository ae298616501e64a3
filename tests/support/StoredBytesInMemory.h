// Stored bytes held in memory, so that the readers of stored objects can be
// tried on bytes made for the purpose without a file.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <algorithm>
#include <cstring>
#include <string>

// `file` must outlive what is given.
inline StoredBytes storedBytesOver(const std::string& file)
{
    return {file.size(), [&file](unsigned long long offset, char* into, size_t length) {
                size_t count = offset < file.size() ? std::min<size_t>(length, file.size() - offset) : 0;
                std::memcpy(into, file.data() + offset, count);
                return count;
            },
            nullptr};
}
