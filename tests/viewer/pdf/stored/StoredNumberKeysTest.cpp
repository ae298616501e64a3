// The keys of a parent tree read from the stored bytes are the keys libqpdf
// finds in it; any form beyond the plain one is left to libqpdf.
#include "tests/support/ProgramRunner.h"
#include "viewer/pdf/stored/StoredNumberKeys.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* name;
    std::string tree;   // stored as object 5 0
    bool read = true;   // false: left to libqpdf
};

const Row rows[] = {
    {"arrays of references", "<< /Nums [ 0 [ 7 0 R 8 0 R ] 1 [ 9 0 R null ] 4 [ ] ] >>"},
    {"references and nulls, no spaces", "<</Nums[0 7 0 R 2[8 0 R]3 null 12 9 1 R]>>"},
    {"keys out of order and signed", "<< /Nums [ 5 7 0 R -1 8 0 R +3 9 0 R ] >>"},
    {"no entries", "<< /Nums [ ] >>"},
    {"kids", "<< /Kids [ 6 0 R ] >>", false},
    {"kids beside entries", "<< /Nums [ 0 7 0 R ] /Kids [ 6 0 R ] >>", false},
    {"a key that is no integer", "<< /Nums [ 0 7 0 R 1.5 8 0 R ] >>", false},
    {"a key without its value", "<< /Nums [ 0 7 0 R 1 ] >>", false},
    {"a dictionary as a value", "<< /Nums [ 0 << /S /P >> ] >>", false},
    {"a string as a value", "<< /Nums [ 0 [ (]) ] ] >>", false},
    {"a comment", "<< /Nums [ 0 7 0 R % 1 8 0 R\n] >>", false},
    {"a reference glued to its R", "<< /Nums [ 0 7 0 Rx ] >>", false},
    {"a stream", "<< /Nums [ 0 7 0 R ] /Length 1 >>\nstream\nx\nendstream", false},
};

TEST(StoredNumberKeys, ReadsThePlainFormAsLibqpdfDoes)
{
    TempDir dir;
    for (const Row& row : rows) {
        const std::string prefix = "%PDF-1.7\n";
        const std::string path = dir.file("tree.pdf");
        writeFileBytes(path, prefix + "5 0 obj\n" + row.tree + "\nendobj\nxref\n");
        SourceFile file(path.c_str());
        std::vector<long long> keys;
        std::string buffer;
        bool read = readStoredNumberKeys(storedBytesOf(file), prefix.size(), QPDFObjGen(5, 0), keys, buffer);
        ASSERT_EQ(read, row.read) << row.name;
        if (!read)
            continue;
        QPDF objects;
        objects.emptyPDF();
        std::vector<long long> expected;
        for (const auto& entry :
             QPDFNumberTreeObjectHelper(QPDFObjectHandle::parse(&objects, row.tree), objects, false))
            expected.push_back(entry.first);
        EXPECT_EQ(keys, expected) << row.name;
    }
}

// A tree longer than the first piece read of it is read on in larger
// pieces wherever a piece ends: within a key, or a reference cut after its
// object number or its generation.
TEST(StoredNumberKeys, ReadsALongTreeWhereverThePieceReadEnds)
{
    TempDir dir;
    std::vector<long long> expected;
    std::string entries;
    for (int key = 0; key < 200; ++key) {
        expected.push_back(key);
        entries += std::to_string(key) + " [ " + std::to_string(10000 + key) + " 0 R ] ";
    }
    const std::string prefix = "%PDF-1.7\n";
    for (size_t shift = 0; shift < 16; ++shift) {
        const std::string path = dir.file("tree.pdf");
        writeFileBytes(path, prefix + "5 0 obj\n<< /Nums [" + std::string(shift + 1, ' ') + entries + "] >>\nendobj\nxref\n");
        SourceFile file(path.c_str());
        std::vector<long long> keys;
        std::string buffer;
        ASSERT_TRUE(readStoredNumberKeys(storedBytesOf(file), prefix.size(), QPDFObjGen(5, 0), keys, buffer))
            << "shifted by " << shift;
        EXPECT_EQ(keys, expected) << "shifted by " << shift;
    }
}

}  // namespace
