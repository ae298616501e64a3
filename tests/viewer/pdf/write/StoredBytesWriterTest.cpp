// The stored-bytes writer reads the source through the file libqpdf reads:
// its reads must not move where libqpdf reads next, and a source that comes
// short of the size it was opened with fails the read rather than giving
// fewer bytes to copy.
#include "tests/support/ProgramRunner.h"
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/source/StoredBytes.h"
#include "viewer/pdf/stored/StoredBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Longer than SourceFile's window, so that reads go through it and past it.
std::string numberedBytes(size_t size)
{
    std::string bytes;
    for (size_t at = 0; bytes.size() < size; ++at)
        bytes += std::to_string(at) + ' ';
    bytes.resize(size);
    return bytes;
}

std::string readStored(const StoredBytes& stored, unsigned long long offset, size_t length)
{
    std::string into(length, '\0');
    into.resize(stored.readAt(offset, &into[0], length));
    return into;
}

TEST(StoredBytes, ReadsTheSourceAsOpenedWithoutMovingWhereLibqpdfReads)
{
    TempDir dir;
    const std::string path = dir.file("source.pdf");
    const std::string bytes = numberedBytes(200000);
    writeFileBytes(path, bytes);
    SourceFile file(path.c_str());
    file.seek(10, SEEK_SET);
    StoredBytes stored = storedBytesOf(file);

    EXPECT_EQ(stored.size, bytes.size());
    EXPECT_EQ(readStored(stored, 100, 50), bytes.substr(100, 50));
    EXPECT_EQ(readStored(stored, 50000, 100000), bytes.substr(50000, 100000));
    EXPECT_EQ(readStored(stored, 199990, 50), bytes.substr(199990)) << "fewer only at the end";
    EXPECT_EQ(readStored(stored, 300000, 50), "");
    EXPECT_EQ(file.tell(), 10);
    char next[5];
    ASSERT_EQ(file.read(next, sizeof next), sizeof next);
    EXPECT_EQ(std::string(next, sizeof next), bytes.substr(10, 5));

    std::filesystem::resize_file(path, 1000);
    EXPECT_THROW(readStored(stored, 150000, 50), SourceFileChanged);
    EXPECT_THROW(file.requireUnchanged(), SourceFileChanged);
}

// Reads that go back and forth across the file give the file's bytes, and
// each block of it is read from the source once however often it is asked.
TEST(StoredBlocks, GiveTheSourcesBytesReadingEachBlockOnce)
{
    const unsigned long long block = StoredBlocks::blockSize;
    const std::string file = numberedBytes(static_cast<size_t>(3 * block + block / 2));
    StoredBytes memory = storedBytesOver(file);
    std::vector<unsigned long long> readFrom;
    StoredBlocks blocks({memory.size, [&](unsigned long long offset, char* into, size_t length) {
                             readFrom.push_back(offset);
                             return memory.readAt(offset, into, length);
                         }});
    StoredBytes stored = blocks.bytes();
    struct Read {
        unsigned long long offset;
        size_t length;
    };
    const Read reads[] = {{3 * block + 10, 100},   {10, 100},         {block - 5, 10}, {2 * block - 1, block + 2},
                          {3 * block + 10, 100},   {block - 5, 10},   {0, file.size()}};
    for (const Read& read : reads)
        EXPECT_EQ(readStored(stored, read.offset, read.length), file.substr(read.offset, read.length))
            << read.offset << " " << read.length;
    EXPECT_EQ(readStored(stored, file.size() - 3, 10), file.substr(file.size() - 3)) << "short at the end";
    EXPECT_EQ(readStored(stored, file.size(), 10), "") << "nothing past the end";
    EXPECT_EQ(readFrom, (std::vector<unsigned long long>{3 * block, 0, block, 2 * block}));
}

}  // namespace
