#include "viewer/pdf/stored/StoredBlocks.h"

#include <algorithm>
#include <cstring>

StoredBytes StoredBlocks::bytes()
{
    return {from.size, [this](unsigned long long offset, char* into, size_t length) {
                return read(offset, into, length);
            },
            nullptr};
}

const std::string& StoredBlocks::blockAt(unsigned long long start)
{
    auto found = blocks.find(start);
    if (found != blocks.end())
        return found->second;
    if (blocks.size() >= maxBlocks)
        blocks.erase(blocks.begin());
    std::string block(static_cast<size_t>(std::min<unsigned long long>(blockSize, from.size - start)), '\0');
    block.resize(from.readAt(start, &block[0], block.size()));
    return blocks.emplace(start, std::move(block)).first->second;
}

size_t StoredBlocks::read(unsigned long long offset, char* into, size_t length)
{
    size_t done = 0;
    while (done < length && offset + done < from.size) {
        unsigned long long at = offset + done;
        unsigned long long start = at - at % blockSize;
        const std::string& block = blockAt(start);
        size_t inBlock = static_cast<size_t>(at - start);
        if (inBlock >= block.size())
            break;
        size_t part = std::min(block.size() - inBlock, length - done);
        std::memcpy(into + done, block.data() + inBlock, part);
        done += part;
    }
    return done;
}
