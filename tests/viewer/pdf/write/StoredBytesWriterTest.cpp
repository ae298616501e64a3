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
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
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

// A source of 200,000 bytes, opened, with libqpdf's next read at 10.
struct OpenedSource {
    TempDir dir;
    const std::string path = dir.file("source.pdf");
    const std::string bytes = numberedBytes(200000);
    SourceFile file = (writeFileBytes(path, bytes), SourceFile(path.c_str()));
    StoredBytes stored = storedBytesOf(file);

    OpenedSource() { file.seek(10, SEEK_SET); }
};

TEST(StoredBytes, ReadsTheSourceAsOpenedWithoutMovingWhereLibqpdfReads)
{
    OpenedSource source;
    const StoredBytes& stored = source.stored;
    const std::string& bytes = source.bytes;

    EXPECT_EQ(stored.size, bytes.size());
    EXPECT_EQ(readStored(stored, 100, 50), bytes.substr(100, 50));
    EXPECT_EQ(readStored(stored, 50000, 100000), bytes.substr(50000, 100000));
    EXPECT_EQ(readStored(stored, 199990, 50), bytes.substr(199990)) << "fewer only at the end";
    EXPECT_EQ(readStored(stored, 300000, 50), "");
    EXPECT_EQ(source.file.tell(), 10);
    char next[5];
    ASSERT_EQ(source.file.read(next, sizeof next), sizeof next);
    EXPECT_EQ(std::string(next, sizeof next), bytes.substr(10, 5));

    std::filesystem::resize_file(source.path, 1000);
    EXPECT_THROW(readStored(stored, 150000, 50), SourceFileChanged);
    EXPECT_THROW(source.file.requireUnchanged(), SourceFileChanged);
}

// The bytes this process has read through the kernel so far.
unsigned long long bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Small reads that go back through the file, as the writer meets the objects
// of pages in the reverse of their order, or in turn through two parts of it
// far apart, as it meets pages and their contents, read each part about once.
TEST(StoredBytes, ReadsGoingBackOrInTurnReadTheFileAboutOnce)
{
    for (bool inTurn : {false, true}) {
        OpenedSource source;
        unsigned long long before = bytesReadSoFar();
        for (unsigned long long step = 0; step < 90; ++step) {
            unsigned long long offset = inTurn ? (step % 2 == 0 ? 0 : 100000) + step / 2 * 1000 : 190000 - step * 2000;
            EXPECT_EQ(readStored(source.stored, offset, 20), source.bytes.substr(offset, 20));
        }
        EXPECT_LT(bytesReadSoFar() - before, 2 * source.bytes.size()) << inTurn;
    }
}

// Copied in the kernel to a file at its offset, as far as the file goes as
// opened; to what is no file, not at all, for the caller to copy by reads.
TEST(StoredBytes, CopyToAFileAfterWhatWasWrittenWithoutMovingWhereLibqpdfReads)
{
    OpenedSource source;
    const std::string copy = source.dir.file("copy");
    int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, "head", 4), 4);
    size_t copied = source.stored.copyTo(50000, 100000, out);
    EXPECT_EQ(source.stored.copyTo(199990, 50, out), 0u) << "past the end as opened";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(source.stored.copyTo(0, 100, ends[1]), 0u) << "to a pipe";
    close(ends[0]);
    close(ends[1]);
    close(out);
    EXPECT_EQ(readFileBytes(copy), "head" + source.bytes.substr(50000, copied));
    EXPECT_EQ(source.file.tell(), 10);
    if (copied == 0)
        GTEST_SKIP() << "the kernel copies nothing between files here";
    EXPECT_EQ(copied, 100000u);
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
                         },
                         nullptr});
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
