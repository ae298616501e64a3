// The size table that the build puts into Plug_ins, read the way the plug-in
// reads it and checked against real paper sizes as the split run measures them.
#include "split/SizeClasses.h"
#include "tests/support/LinkedPlugIn.h"
#include "ui/SizeTableFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the shipped size table against a list of nominal paper sizes in millimetres. The fixture
// loads the table once into the global sizeClassTable, which the tests then only read. Some tests
// send sizes through classOf, which turns points into a page rectangle, measures it and looks up
// the matching row's label; others walk the table's rows directly. A class added to the table
// therefore needs its paper in the list here, and a paper added here needs its two classes in the
// table.
struct Paper {
    const char* portrait;    // label of the class for the paper upright
    const char* landscape;   // and turned
    double widthMm;          // of the upright paper
    double heightMm;
};

// Sides are upright, width before height, because the tests get the landscape case by swapping the
// two arguments. Tabloid is the one paper whose turned class has a name of its own, Ledger.
const Paper papers[] = {
    {"A0", "A0_landscape", 841, 1189},
    {"A1", "A1_landscape", 594, 841},
    {"A2", "A2_landscape", 420, 594},
    {"A3", "A3_landscape", 297, 420},
    {"A4", "A4_landscape", 210, 297},
    {"A5", "A5_landscape", 148, 210},
    {"B1", "B1_landscape", 707, 1000},
    {"B2", "B2_landscape", 500, 707},
    {"B3", "B3_landscape", 353, 500},
    {"B4", "B4_landscape", 250, 353},
    {"B5", "B5_landscape", 176, 250},
    {"JIS_B4", "JIS_B4_landscape", 257, 364},
    {"JIS_B5", "JIS_B5_landscape", 182, 257},
    {"Letter", "Letter_landscape", 8.5 * 25.4, 11 * 25.4},
    {"Legal", "Legal_landscape", 8.5 * 25.4, 14 * 25.4},
    {"Tabloid", "Ledger", 11 * 25.4, 17 * 25.4},
    {"ANSI_C", "ANSI_C_landscape", 17 * 25.4, 22 * 25.4},
    {"ANSI_D", "ANSI_D_landscape", 22 * 25.4, 34 * 25.4},
    {"ANSI_E", "ANSI_E_landscape", 34 * 25.4, 44 * 25.4},
};

double pointsOf(double mm) { return mm / 25.4 * 72; }

// In the spirit of ISO 216: the longer a side, the more it may be off.
double toleranceMm(double mm) { return mm <= 150 ? 1.5 : mm <= 600 ? 2 : 3; }

// Builds a page with its lower left corner at the origin, so top is the height and right is the
// width.
PageMeasure measureInPoints(double width, double height)
{
    // ASFixed holds 16 bits of fraction, so a point is 65536 units: 595.28 points become 39012270.
    // Rounding rather than truncating keeps the error within half a unit.
    auto fixed = [](double points) { return static_cast<ASFixed>(std::lround(points * 65536)); };
    return measurePage(ASFixedRect{0, fixed(height), fixed(width), 0});
}

// The label of the matching class, or "(none)", which equals no label in the paper list, so a size
// without a class fails an EXPECT_EQ with a readable message.
std::string classOf(double widthPoints, double heightPoints)
{
    int row = findSizeClass(sizeClassTable, measureInPoints(widthPoints, heightPoints));
    return row == noSizeClass ? "(none)" : sizeClassTable.rows[row].label;
}

class ShippedSizeTable : public ::testing::Test {
protected:
    // Runs once before the suite's first test, when no fixture object exists yet, so the result
    // has to be kept in a static member.
    static void SetUpTestSuite()
    {
        connectLinkedPlugIn();
        loaded = readSizeTableFile() != 0;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test judges a table that
    // was not read.
    void SetUp() override { ASSERT_TRUE(loaded) << "cannot open " << sizeTablePath; }

    static bool loaded;
};

bool ShippedSizeTable::loaded = false;

TEST_F(ShippedSizeTable, LiesBesideTheProgram)
{
    // /proc/self/exe links to the running test binary, so the expected path follows the build
    // folder and not the working folder.
    EXPECT_EQ(std::string(sizeTablePath),
              (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Plug_ins" / "Tobrinel.ini").string());
}

TEST_F(ShippedSizeTable, RealPointSizes)
{
    struct PointSize {
        double width, height;
        const char* portrait;
        const char* landscape;
    };
    // As producers write them: exact, and rounded to whole points.
    const PointSize sizes[] = {
        {595.28, 841.89, "A4", "A4_landscape"},   {595, 842, "A4", "A4_landscape"},
        {612, 792, "Letter", "Letter_landscape"}, {612, 1008, "Legal", "Legal_landscape"},
        {792, 1224, "Tabloid", "Ledger"},         {841.89, 1190.55, "A3", "A3_landscape"},
        {842, 1191, "A3", "A3_landscape"},        {419.53, 595.28, "A5", "A5_landscape"},
        {2383.94, 3370.39, "A0", "A0_landscape"}, {1224, 1584, "ANSI_C", "ANSI_C_landscape"},
    };
    for (const PointSize& size : sizes) {
        EXPECT_EQ(classOf(size.width, size.height), size.portrait) << size.width << " x " << size.height;
        EXPECT_EQ(classOf(size.height, size.width), size.landscape) << size.height << " x " << size.width;
    }
}

TEST_F(ShippedSizeTable, EveryPaperWithinItsToleranceFindsItsClass)
{
    for (const Paper& paper : papers) {
        const double width = paper.widthMm;
        const double height = paper.heightMm;
        // Four values a side: nominal, both ends of the tolerance, and the size after rounding to
        // whole points. An A4 width of 210 mm gives 210, 208, 212 and 209.90 (595 points). Every
        // width meets every height, so corners where both sides are off are covered too.
        const double widths[] = {width, width - toleranceMm(width), width + toleranceMm(width),
                                 std::round(pointsOf(width)) * 25.4 / 72};
        const double heights[] = {height, height - toleranceMm(height), height + toleranceMm(height),
                                  std::round(pointsOf(height)) * 25.4 / 72};
        for (double w : widths) {
            for (double h : heights) {
                EXPECT_EQ(classOf(pointsOf(w), pointsOf(h)), paper.portrait) << w << " x " << h << " mm";
                EXPECT_EQ(classOf(pointsOf(h), pointsOf(w)), paper.landscape) << h << " x " << w << " mm";
            }
        }
    }
}

// A class reaches no further than a tenth past the tolerance on any side.
TEST_F(ShippedSizeTable, NoClassReachesFarBeyondItsTolerance)
{
    for (const Paper& paper : papers) {
        const double width = paper.widthMm;
        const double height = paper.heightMm;
        // The probe lies 1.1 mm past the tolerance: for A4's width, 210 mm with a tolerance of 2,
        // that is 206.9 and 213.1.
        const double beyondWidth = toleranceMm(width) + 1.1;
        const double beyondHeight = toleranceMm(height) + 1.1;
        // One side is off at a time while the other stays nominal, so a failure points to a single
        // bound. Falling into a different class, or into none, passes.
        const double outside[][2] = {{width - beyondWidth, height}, {width + beyondWidth, height},
                                     {width, height - beyondHeight}, {width, height + beyondHeight}};
        for (const auto& size : outside) {
            const double w = size[0];
            const double h = size[1];
            EXPECT_NE(classOf(pointsOf(w), pointsOf(h)), paper.portrait) << w << " x " << h << " mm";
            EXPECT_NE(classOf(pointsOf(h), pointsOf(w)), paper.landscape) << h << " x " << w << " mm";
        }
    }
}

TEST_F(ShippedSizeTable, EveryClassIsAPaperOfTheList)
{
    std::set<std::string> known;
    for (const Paper& paper : papers) {
        known.insert(paper.portrait);
        known.insert(paper.landscape);
    }
    std::set<std::string> shipped;
    for (int i = 0; i < sizeClassTable.count; ++i) {
        const char* label = sizeClassTable.rows[i].label;
        EXPECT_TRUE(known.count(label)) << label << " is checked against no paper";
        // Two classes of one label would save into the same file.
        EXPECT_TRUE(shipped.insert(label).second) << label << " is shipped twice";
    }
    // The loop finds classes without a paper; this comparison also finds papers without a class. A
    // repeated label would not show here, since a set holds it once.
    EXPECT_EQ(shipped, known);
}

TEST_F(ShippedSizeTable, NoTwoClassesClaimTheSameSize)
{
    for (int i = 0; i < sizeClassTable.count; ++i) {
        const SizeClass& a = sizeClassTable.rows[i];
        // A range whose minimum exceeds its maximum holds no value, so its class could never be a
        // sensible one.
        EXPECT_LE(a.heightMin, a.heightMax) << a.label;
        EXPECT_LE(a.widthMin, a.widthMax) << a.label;
        for (int j = i + 1; j < sizeClassTable.count; ++j) {
            const SizeClass& b = sizeClassTable.rows[j];
            // Ranges count as closed: sharing just an end value is already a meeting. Two classes
            // clash only when both sides meet. A4 (210 x 297) and A3_landscape (420 x 297) share
            // their height but stay apart by width.
            bool heightsMeet = a.heightMin <= b.heightMax && b.heightMin <= a.heightMax;
            bool widthsMeet = a.widthMin <= b.widthMax && b.widthMin <= a.widthMax;
            EXPECT_FALSE(heightsMeet && widthsMeet) << a.label << " and " << b.label << " overlap";
        }
    }
}

TEST_F(ShippedSizeTable, LabelsMakeFileNames)
{
    for (int i = 0; i < sizeClassTable.count; ++i) {
        const char* label = sizeClassTable.rows[i].label;
        // Tested separately because strpbrk finds nothing in an empty label and would let it pass.
        EXPECT_NE(label[0], '\0');
        EXPECT_EQ(std::strpbrk(label, "\\/:*?\"<>| \t\r"), nullptr) << '"' << label << '"';
    }
}

}  // namespace
