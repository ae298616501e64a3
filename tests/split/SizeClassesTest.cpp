#include "split/SizeClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

ASFixedRect pointsBox(double left, double top, double right, double bottom)
{
    // The cast drops the fraction, and the last measure case depends on it: 0.36 points become
    // 23592 units, just under 0.005 inches, and print as 0.00. Rounded to 23593 they would lie
    // just above the half and print as 0.01.
    auto fixed = [](double points) { return static_cast<ASFixed>(points * 65536); };
    return {fixed(left), fixed(top), fixed(right), fixed(bottom)};
}

// Tenths and label are expected separately because they are cut differently: the tenths drop their
// fraction towards zero, while the label rounds inches to two decimals. A reversed box keeps its
// sign in both.
struct MeasureCase {
    const char* name;
    ASFixedRect box;
    int32_t widthTenths;
    int32_t heightTenths;
    const char* label;
};

// 621 and 801 points are exactly 8.625 and 11.125 inches. Both are exact in binary, so rounding
// halves to even would give 8.62 and 11.12 where 8.63 and 11.13 are expected.
const MeasureCase measureCases[] = {
    {"A4", pointsBox(0, 842, 595, 0), 209, 296, "8.26x11.69"},
    {"Letter", pointsBox(0, 792, 612, 0), 215, 279, "8.50x11.00"},
    {"offset origin", pointsBox(100, 942, 695, 100), 209, 296, "8.26x11.69"},
    {"top below bottom", pointsBox(0, 0, 595, 842), 209, -296, "8.26x-11.69"},
    {"exact halves round away from zero", pointsBox(0, 801, 621, 0), 219, 282, "8.63x11.13"},
    {"negative exact half", pointsBox(621, 801, 0, 0), -219, 282, "-8.63x11.13"},
    {"A0 landscape", pointsBox(0, 2384, 3370, 0), 1188, 840, "46.81x33.11"},
    {"empty", pointsBox(0, 0, 0, 0), 0, 0, "0.00x0.00"},
    {"just under a half stays down", pointsBox(0, 0.5, 0.36, 0), 0, 0, "0.00x0.01"},
};

TEST(MeasurePage, TenthsAndLabels)
{
    for (const MeasureCase& c : measureCases) {
        PageMeasure measure = measurePage(c.box);
        char label[labelSize];
        formatSizeLabel(measure, label);
        EXPECT_EQ(measure.widthTenths, c.widthTenths) << c.name;
        EXPECT_EQ(measure.heightTenths, c.heightTenths) << c.name;
        EXPECT_STREQ(label, c.label) << c.name;
    }
}

// Labels are kept for sizes seen before: sizes met again, in another order
// and after more sizes than are kept, still get their own label.
TEST(MeasurePage, LabelsOfSizesMetAgain)
{
    // The first pass meets most sizes for the first time, the later two meet them again. Walking
    // backwards gives another order than TenthsAndLabels used.
    for (int pass = 0; pass < 3; ++pass)
        for (auto c = std::rbegin(measureCases); c != std::rend(measureCases); ++c) {
            char label[labelSize];
            formatSizeLabel(measurePage(c->box), label);
            EXPECT_STREQ(label, c->label) << c->name << ", pass " << pass;
        }
}

TEST(MeasurePage, IntermediateValuesFollowTheSystemCentimetre)
{
    PageMeasure measure = measurePage(pointsBox(0, 842, 595, 0));
    EXPECT_DOUBLE_EQ(measure.widthInches, 595.0 / 72);
    EXPECT_DOUBLE_EQ(measure.heightInches, 842.0 / 72);
    // The factor is slightly below 2.54, which would give 20.99028 here. The difference reaches
    // the tenths: 842 points come to 296.9 and are cut to 296, where 2.54 would give 297.
    EXPECT_NEAR(measure.widthCm, 20.98333, 1e-5);
    EXPECT_NEAR(measure.heightCm, 29.69406, 1e-5);
}

// Heights come before widths here, the reverse of tenths(). Fields not passed in start as zero,
// and the label must fit its array because strcpy does not check.
SizeClass listedClass(const char* label, int32_t heightMin, int32_t heightMax, int32_t widthMin, int32_t widthMax)
{
    SizeClass sizeClass{};
    std::strcpy(sizeClass.label, label);
    sizeClass.heightMin = heightMin;
    sizeClass.heightMax = heightMax;
    sizeClass.widthMin = widthMin;
    sizeClass.widthMax = widthMax;
    return sizeClass;
}

// Inches and centimetres stay zero, so a match made with such a measure rests on the tenths alone.
PageMeasure tenths(int32_t width, int32_t height)
{
    PageMeasure measure{};
    measure.widthTenths = width;
    measure.heightTenths = height;
    return measure;
}

struct MatchCase {
    const char* name;
    PageMeasure measure;
    int expectedRow;
};

TEST(FindSizeClass, BoundsIncludedFirstRowWins)
{
    static SizeClassTable table;
    // A static table outlives the test, so it is cleared in case GoogleTest repeats the run in one
    // process.
    table = {};
    table.rows[0] = listedClass("exact A4", 296, 296, 209, 209);
    table.rows[1] = listedClass("wide A4", 290, 300, 210, 220);
    table.rows[2] = listedClass("negative", -300, -290, 200, 220);
    table.rows[3] = listedClass("overlap first", 500, 600, 500, 600);
    table.rows[4] = listedClass("overlap second", 500, 600, 500, 600);
    table.count = 5;
    const MatchCase cases[] = {
        {"exact class", tenths(209, 296), 0},
        {"lower width bound", tenths(210, 290), 1},
        {"upper bounds", tenths(220, 300), 1},
        {"just past the width", tenths(221, 296), noSizeClass},
    {"just under the height", tenths(215, 289), noSizeClass},
        {"landscape never swapped", tenths(296, 209), noSizeClass},
        {"negative height", tenths(209, -296), 2},
        {"first of two overlapping rows", tenths(550, 550), 3},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(findSizeClass(table, c.measure), c.expectedRow) << c.name;
    // The rows stay filled, so finding nothing shows that count, not the content of a row, limits
    // the search.
    table.count = 0;
    EXPECT_EQ(findSizeClass(table, tenths(209, 296)), noSizeClass) << "empty table";
}

TEST(AppendSizeClass, WindowOfOneTenthAroundTheFirstPage)
{
    static SizeClassTable table;
    table = {};
    // A leftover page count in the unused row shows that appendSizeClass clears it; the new row
    // must start at 0.
    table.rows[0].pageCount = 7;
    PageMeasure a4 = measurePage(pointsBox(0, 842, 595, 0));
    ASSERT_EQ(appendSizeClass(table, a4), 0);
    EXPECT_EQ(table.count, 0) << "raising count is the caller's step";
    const SizeClass& made = table.rows[0];
    EXPECT_STREQ(made.label, "8.26x11.69");
    // The A4 page measures 209 by 296, and one tenth either way gives 208 to 210 and 295 to 297.
    EXPECT_EQ(made.widthMin, 208);
    EXPECT_EQ(made.widthMax, 210);
    EXPECT_EQ(made.heightMin, 295);
    EXPECT_EQ(made.heightMax, 297);
    EXPECT_EQ(made.pageCount, 0);
    // The new row can be found only from here on. The lookups then try its upper corner and a
    // width one tenth beyond.
    table.count = 1;
    EXPECT_EQ(findSizeClass(table, tenths(210, 297)), 0);
    EXPECT_EQ(findSizeClass(table, tenths(211, 296)), noSizeClass);
}

TEST(AppendSizeClass, FullTableGivesNoRow)
{
    static SizeClassTable table;
    table = {};
    table.count = sizeClassCapacity;
    EXPECT_EQ(appendSizeClass(table, tenths(1, 1)), noSizeClass);
}

TEST(ResetRunFields, ClearsOnlyRunFieldsOfRowsInUse)
{
    static SizeClassTable table;
    table = {};
    table.rows[0] = listedClass("A4", 290, 300, 205, 215);
    table.rows[0].created = 1;
    table.rows[0].pageCount = 3;
    std::strcpy(table.rows[0].outputPath, "/x/plan_A4.pdf");
    // This row lies beyond count, so its values must survive the reset.
    table.rows[1].created = 1;
    table.rows[1].pageCount = 4;
    table.count = 1;
    resetRunFields(table);
    EXPECT_EQ(table.rows[0].created, 0);
    EXPECT_EQ(table.rows[0].pageCount, 0);
    // The output path and the bounds stay; only the created mark and the page count go back to
    // zero.
    EXPECT_STREQ(table.rows[0].outputPath, "/x/plan_A4.pdf");
    EXPECT_EQ(table.rows[0].heightMax, 300);
    EXPECT_EQ(table.rows[1].created, 1) << "row outside the table";
    EXPECT_EQ(table.rows[1].pageCount, 4);
}

}  // namespace
