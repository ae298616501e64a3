// A source's stored bytes read an aligned block at a time, the blocks read
// kept while the reader lives (up to a bound, past which each new block takes
// an old one's place): a writer that stores an outline level by level puts an
// item's next sibling far from it, and every level's items across the file,
// so that a walk of the outline comes back to each block once a level.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <cstddef>
#include <string>
#include <unordered_map>

class StoredBlocks {
public:
    static constexpr unsigned long long blockSize = 1 << 16;
    static constexpr size_t maxBlocks = 4096;   // 256 MB

    explicit StoredBlocks(StoredBytes from) : from(std::move(from)) {}
    StoredBlocks(const StoredBlocks&) = delete;
    StoredBlocks& operator=(const StoredBlocks&) = delete;

    // The same bytes as `from`, through the blocks; valid while this lives.
    StoredBytes bytes();

private:
    const std::string& blockAt(unsigned long long start);
    size_t read(unsigned long long offset, char* into, size_t length);

    StoredBytes from;
    std::unordered_map<unsigned long long, std::string> blocks;
};
