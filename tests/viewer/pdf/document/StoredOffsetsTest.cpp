// Where a source stores each object, found by the number's place or beside
// that table: every entry libqpdf read is found as it read it, and no other.
#include "viewer/pdf/document/StoredOffsets.h"

#include <gtest/gtest.h>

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

}  // namespace
