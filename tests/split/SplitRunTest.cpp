#include "split/SplitHooks.h"
#include "split/SplitRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ExtensionCase {
    const char* name;
    const PathConvention* convention;
    const char* path;
    const char* base;
};

TEST(StripExtension, OnlyADotInTheFileNameCounts)
{
    // The convention decides what separates folders. In "/x/a.b\\plan" posix sees one name,
    // "a.b\\plan", and cuts it at the dot; under Windows rules the dot would belong to a folder. A
    // dot that starts the name is no extension, so "/x/.pdf" stays whole.
    const ExtensionCase cases[] = {
        {"two dots in the name", &windowsPaths, "C:\\Docs\\plan.final.pdf", "C:\\Docs\\plan.final"},
        {"dot only in a folder", &windowsPaths, "C:\\my.docs\\plan", "C:\\my.docs\\plan"},
        {"no dot", &windowsPaths, "C:\\Docs\\plan", "C:\\Docs\\plan"},
        {"forward slashes on Windows", &windowsPaths, "C:/my.docs/plan", "C:/my.docs/plan"},
        {"plain", &windowsPaths, "C:\\Docs\\plan.pdf", "C:\\Docs\\plan"},
        {"posix", &posixPaths, "/home/a.b/plan.pdf", "/home/a.b/plan"},
        {"posix dot only in a folder", &posixPaths, "/home/a.b/plan", "/home/a.b/plan"},
        {"backslash is a name character on posix", &posixPaths, "/x/a.b\\plan", "/x/a"},
        {"hidden file keeps its name", &posixPaths, "/x/.pdf", "/x/.pdf"},
        {"dot at the end", &posixPaths, "/x/plan.", "/x/plan"},
        {"no folder", &posixPaths, "plan.pdf", "plan"},
    };
    for (const ExtensionCase& c : cases) {
        char path[pathSize];
        // cutExtension writes into its argument, so it gets a copy and not the string literal.
        std::strcpy(path, c.path);
        cutExtension(path, *c.convention);
        EXPECT_STREQ(path, c.base) << c.name;
    }
}

struct OutputNameCase {
    const char* name;
    const char* label;
    const char* expected;
};

TEST(FormatOutputPath, LabelCharactersThatCannotBeInAFileName)
{
    // Replacement goes character by character, so the length is kept. Dots are left alone:
    // "../../etc" becomes ".._.._etc", which without separators is a plain name inside /d.
    const OutputNameCase cases[] = {
        {"size label", "8.26x11.69", "/d/plan_8.26x11.69.pdf"},
        {"listed label with blank", "A4 portrait", "/d/plan_A4 portrait.pdf"},
        {"separators", "A/4\\x", "/d/plan_A_4_x.pdf"},
        {"reserved characters", "a:b*c?d\"e<f>g|h", "/d/plan_a_b_c_d_e_f_g_h.pdf"},
        {"control characters", "A4\r", "/d/plan_A4_.pdf"},
        {"climbing out", "../../etc", "/d/plan_.._.._etc.pdf"},
    };
    for (const OutputNameCase& c : cases) {
        char outputPath[pathSize];
        // The assertion ends the test on a refusal, so the buffer is compared only after a path
        // was written.
        ASSERT_TRUE(formatOutputPath(outputPath, "/d/plan", c.label)) << c.name;
        EXPECT_STREQ(outputPath, c.expected) << c.name;
    }
}

struct SameOutputCase {
    const char* name;
    const char* a;
    const char* b;
    bool onWindows;
    bool onPosix;
};

TEST(SameOutputName, CaseCountsOnlyWhereFileNamesKeepIt)
{
    // "A/4" and "A:4" both turn into "A_4" and so count as the same output under either
    // convention, while "A4" and "a4" do so only on Windows.
    const SameOutputCase cases[] = {
        {"same label", "A4", "A4", true, true},
        {"case only", "A4", "a4", true, false},
        {"case of a longer label", "Letter Landscape", "LETTER landscape", true, false},
        {"characters made safe alike", "A/4", "A:4", true, true},
        {"safe character against its stand-in", "A/4", "A_4", true, true},
        {"one label longer", "A4", "A4x", false, false},
        {"other letters", "A4", "A5", false, false},
    };
    for (const SameOutputCase& c : cases) {
        EXPECT_EQ(sameOutputName(c.a, c.b, windowsPaths), c.onWindows) << c.name;
        // The labels are exchanged to show that their order makes no difference.
        EXPECT_EQ(sameOutputName(c.b, c.a, windowsPaths), c.onWindows) << c.name;
        EXPECT_EQ(sameOutputName(c.a, c.b, posixPaths), c.onPosix) << c.name;
    }
}

TEST(FormatOutputPath, NamesThatDoNotFitAreRefusedWithinTheBuffer)
{
    // base + "_" + label + ".pdf": 255 characters fit, 256 do not.
    std::string label = "A4";
    // The 7 is one underscore, two letters of label and four characters of ".pdf", so 248
    // characters of base give 255.
    std::string fitting(255 - 7, 'b');
    std::string tooLong(256 - 7, 'b');
    char outputPath[pathSize + 8];
    // The buffer is 8 bytes longer than the function may use. Filled with '#', it shows whether
    // the byte just after the limit was touched.
    std::memset(outputPath, '#', sizeof outputPath);
    EXPECT_TRUE(formatOutputPath(outputPath, fitting.c_str(), label.c_str()));
    EXPECT_EQ(std::strlen(outputPath), 255u);
    EXPECT_FALSE(formatOutputPath(outputPath, tooLong.c_str(), label.c_str()));
    EXPECT_EQ(outputPath[pathSize], '#') << "written past the buffer";

    char reportPath[reportPathSize + 8];
    std::memset(reportPath, '#', sizeof reportPath);
    // Here 17 characters are counted for what formatReportPath adds. A total of 254 fits and 255
    // is refused, one less than for output paths.
    std::string reportFits(254 - 17, 'b');
    std::string reportTooLong(255 - 17, 'b');
    EXPECT_TRUE(formatReportPath(reportPath, reportFits.c_str()));
    EXPECT_FALSE(formatReportPath(reportPath, reportTooLong.c_str()));
    EXPECT_EQ(reportPath[reportPathSize], '#');
}

}  // namespace
