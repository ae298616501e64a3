// Where a source stores each object, found by the number's place or beside
// that table: every entry libqpdf read is found as it read it, and no other.
#include "viewer/pdf/document/StoredOffsets.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

TEST(StoredOffsets, FindsEachEntryAsLibqpdfReadItAndNoOther)
{
    struct Case {
        const char* name;
        int far;   // a number far past the others: kept beside the table when too far for it
    } cases[] = {{"numbers close together", 40}, {"one number in the billions", 2000000000}};
    for (const Case& c : cases) {
        std::map<QPDFObjGen, QPDFXRefEntry> table = {
            {QPDFObjGen(1, 0), QPDFXRefEntry(1, 15, 0)},
            {QPDFObjGen(2, 0), QPDFXRefEntry(2, 7, 3)},     // in an object stream
            {QPDFObjGen(4, 1), QPDFXRefEntry(1, 900, 0)},   // another generation
            {QPDFObjGen(5, 0), QPDFXRefEntry()},            // free, should libqpdf ever list one
            {QPDFObjGen(c.far, 0), QPDFXRefEntry(1, 1200, 0)},
        };
        StoredOffsets offsets(table);
        for (const auto& [number, entry] : table) {
            const QPDFXRefEntry* found = offsets.find(number);
            ASSERT_NE(found, nullptr) << c.name << ": " << number.unparse(' ');
            EXPECT_EQ(found->getType(), entry.getType()) << c.name << ": " << number.unparse(' ');
            if (entry.getType() == 1) {
                EXPECT_EQ(found->getOffset(), entry.getOffset()) << c.name << ": " << number.unparse(' ');
            } else if (entry.getType() == 2) {
                EXPECT_EQ(found->getObjStreamIndex(), entry.getObjStreamIndex()) << c.name;
            }
        }
        for (QPDFObjGen absent : {QPDFObjGen(3, 0), QPDFObjGen(4, 0), QPDFObjGen(1, 1), QPDFObjGen(c.far + 1, 0),
                                  QPDFObjGen(1 << 30, 0), QPDFObjGen(0, 0)})
            EXPECT_EQ(offsets.find(absent), nullptr) << c.name << ": " << absent.unparse(' ');
    }
}

// A place for every number only where a quarter of the numbers, or more,
// are used (beside a few thousand numbers' slack): a file numbering a hundred
// thousand objects five apart costs what a dense one of as many objects
// costs in each table by number, not five times as much.
TEST(StoredOffsets, KeepsATableByNumberOnlyWhereTheNumbersAreDense)
{
    struct Case {
        const char* name;
        int count;
        int apart;
        size_t bound;   // numberBound: 0 for none
    } cases[] = {
        {"numbered from 1 up", 100000, 1, 100001},
        {"three apart", 100000, 3, 300001},
        {"five apart", 100000, 5, 0},
        {"a few, far apart, within the slack", 10, 400, 4001},
        {"a few, past the slack", 10, 500, 0},
    };
    for (const Case& c : cases) {
        std::map<QPDFObjGen, QPDFXRefEntry> table;
        for (int at = 1; at <= c.count; ++at)
            table[QPDFObjGen(at * c.apart, 0)] = QPDFXRefEntry(1, at * 10, 0);
        StoredOffsets offsets(table);
        EXPECT_EQ(offsets.numberBound(), c.bound) << c.name;
        ASSERT_NE(offsets.find(QPDFObjGen(c.count * c.apart, 0)), nullptr) << c.name;
        EXPECT_EQ(offsets.find(QPDFObjGen(c.count * c.apart, 0))->getOffset(), c.count * 10) << c.name;
    }
}

// The runs of numbers the file gives no object, whichever table holds the
// numbers around them.
TEST(StoredOffsets, FindsRunsOfFreeNumbers)
{
    const int top = std::numeric_limits<int>::max();
    std::map<QPDFObjGen, QPDFXRefEntry> table;
    for (int number : {1, 2, 3, 7, 1 << 30, (1 << 30) + 5, top - 2})
        table[QPDFObjGen(number, 0)] = QPDFXRefEntry(1, 100, 0);
    table[QPDFObjGen(12, 1)] = QPDFXRefEntry(1, 200, 0);
    StoredOffsets offsets(table);
    struct Case {
        int from;
        int count;
        int first;
    } cases[] = {
        {1, 3, 4}, {1, 4, 8}, {4, 3, 4}, {8, 4, 8}, {8, 5, 13},
        {1 << 30, 4, (1 << 30) + 1}, {1 << 30, 5, (1 << 30) + 6}, {top - 10, 8, top - 10},
        {top - 10, 9, -1}, {top - 1, 2, -1}, {top - 1, 1, top - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offsets.freeRun(c.from, c.count), c.first) << c.from << ", " << c.count;
}

}  // namespace
