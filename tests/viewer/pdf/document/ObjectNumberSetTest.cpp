// The set an output's walk notes the objects it reaches in: whatever way a
// number is held (a bit, or the hash set beside the bits), it is in the set
// once, and only once it was put there.
#include "viewer/pdf/document/ObjectNumberSet.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::map<QPDFObjGen, QPDFXRefEntry> offsetsOf(const std::vector<int>& numbers)
{
    std::map<QPDFObjGen, QPDFXRefEntry> offsets;
    for (int number : numbers)
        offsets[QPDFObjGen(number, 0)] = QPDFXRefEntry(1, 100LL * number, 0);
    return offsets;
}

TEST(ObjectNumberSet, HoldsEachNumberOnceWhereverItIsKept)
{
    struct Case {
        const char* name;
        std::vector<int> stored;
    } cases[] = {
        {"numbers close together, held as bits", {1, 2, 3, 5, 8}},
        {"numbers so far apart that no bits are kept", {1, 2000000000}},
        {"no objects stored", {}},
    };
    const std::vector<QPDFObjGen> numbers = {
        QPDFObjGen(1, 0),          QPDFObjGen(8, 0),         // at the bound's edge
        QPDFObjGen(9, 0),          QPDFObjGen(1 << 30, 0),   // past it, as made objects are
        QPDFObjGen(3, 2),                                    // another generation of a stored number
        QPDFObjGen(2000000000, 0), QPDFObjGen(0, 0)};
    for (const Case& c : cases) {
        ObjectNumberSet set(StoredOffsets(offsetsOf(c.stored)));
        for (QPDFObjGen number : numbers) {
            EXPECT_FALSE(set.contains(number)) << c.name;
            EXPECT_TRUE(set.insert(number)) << c.name;
            EXPECT_FALSE(set.insert(number)) << c.name << ": again";
            EXPECT_TRUE(set.contains(number)) << c.name;
        }
        EXPECT_FALSE(set.contains(QPDFObjGen(3, 0))) << c.name << ": only generation 2 was put in";
        EXPECT_FALSE(set.contains(QPDFObjGen(2, 0))) << c.name;
        EXPECT_EQ(set.members(), numbers) << c.name;
    }
}

}  // namespace
