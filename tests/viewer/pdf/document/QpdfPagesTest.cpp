// Page counts and media boxes as the viewer reports them.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ViewerCalls.h"

#include <gtest/gtest.h>

// Found by argument lookup, so outside the unnamed namespace.
bool operator==(const ASFixedRect& a, const ASFixedRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& out, const ASFixedRect& box)
{
    return out << "{left " << box.left << ", top " << box.top << ", right " << box.right << ", bottom " << box.bottom
               << "}";
}

namespace {

const ASFixed point = 0x10000;

struct OpenedPdf {
    AVDoc view = nullptr;
    PDDoc doc = nullptr;

    explicit OpenedPdf(const PdfRecipe& recipe)
    {
        std::string path = makeTestFolder() + "/boxes.pdf";
        writePdf(path, recipe);
        doc = openSource(path, &view);
    }
    ~OpenedPdf() { closeDocumentView(view); }
};

ASFixedRect mediaBox(PDDoc doc, ASInt32 index)
{
    ASFixedRect box{};
    PDPage page = pd().PDDocAcquirePage(doc, index);
    pd().PDPageGetMediaBox(page, &box);
    pd().PDPageRelease(page);
    return box;
}

TEST(PageBox, PagesAreCountedByWalkingTheTreeNotByCount)
{
    PdfRecipe recipe;
    recipe.pages.assign(7, {595, 842});
    recipe.inheritBox = true;
    recipe.wrongCounts = true;
    OpenedPdf pdf(recipe);
    ASSERT_NE(pdf.doc, nullptr);
    EXPECT_EQ(pd().PDDocGetNumPages(pdf.doc), 7);
}

struct BoxCase {
    const char* name;
    const char* raw;   // nullptr: the page keeps the box of its size
    ASFixedRect expected;
};

TEST(PageBox, BoxesAreInheritedNormalisedAndRoundedToFixed)
{
    const BoxCase cases[] = {
        {"inherited through 1,001 levels", nullptr, {0, 842 * point, 595 * point, 0}},
        {"own box", "[0 0 612 792]", {0, 792 * point, 612 * point, 0}},
        {"corners swapped", "[612 792 0 0]", {0, 792 * point, 612 * point, 0}},
        {"upper left and lower right", "[0 792 612 0]", {0, 792 * point, 612 * point, 0}},
        {"negative origin", "[-10.5 -20 600 800]", {-688128, 800 * point, 600 * point, -20 * point}},
        {"rounded to nearest", "[0.3 0 595.276 841.89]", {19661, 55174103, 39012008, 0}},
    };
    PdfRecipe recipe;
    recipe.inheritBox = true;
    recipe.extraTreeLevels = 1001;
    for (size_t i = 0; i < std::size(cases); ++i) {
        recipe.pages.push_back({595, 842});
        if (cases[i].raw != nullptr)
            recipe.rawBoxes[static_cast<int>(i) + 1] = cases[i].raw;
    }
    OpenedPdf pdf(recipe);
    ASSERT_NE(pdf.doc, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(mediaBox(pdf.doc, static_cast<ASInt32>(i)), cases[i].expected) << cases[i].name;
}

TEST(PageBox, APageWithoutAUsableBoxIsAnError)
{
    const std::string notFinite = "[0 0 1" + std::string(400, '0') + ".5 792]";
    const std::pair<const char*, const char*> cases[] = {
        {"missing", ""},
        {"three numbers", "[0 0 612]"},
        {"five numbers", "[0 0 612 792 1]"},
        {"not finite", notFinite.c_str()},
        {"not a number", "[0 0 /Wide 792]"},
        {"no width", "[300 0 300 792]"},
        {"no height", "[0 5 612 5]"},
        {"beyond the fixed range", "[0 0 40000 792]"},
        {"not an array", "612"},
    };
    PdfRecipe recipe;
    for (size_t i = 0; i < std::size(cases); ++i) {
        recipe.pages.push_back({595, 842});
        recipe.rawBoxes[static_cast<int>(i) + 1] = cases[i].second;
    }
    OpenedPdf pdf(recipe);
    ASSERT_NE(pdf.doc, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASInt32 index = static_cast<ASInt32>(i);
        PDPage page = pd().PDDocAcquirePage(pdf.doc, index);
        ASFixedRect box{};
        EXPECT_EQ(hostError([&] { pd().PDPageGetMediaBox(page, &box); }),
                  "Page " + std::to_string(i + 1) + " has no usable media box")
            << cases[i].first;
        pd().PDPageRelease(page);
    }
}

TEST(PageBox, TheUserUnitIsThePagesOwnPositiveNumber)
{
    const std::pair<double, double> cases[] = {{2, 2}, {75000, 75000}, {0, 1}, {-2, 1}};
    PdfRecipe recipe;
    recipe.pages.assign(std::size(cases) + 1, {612, 792});
    for (size_t i = 0; i < std::size(cases); ++i)
        recipe.userUnits[static_cast<int>(i) + 1] = cases[i].first;
    OpenedPdf pdf(recipe);
    ASSERT_NE(pdf.doc, nullptr);
    for (size_t i = 0; i <= std::size(cases); ++i) {
        PDPage page = pd().PDDocAcquirePage(pdf.doc, static_cast<ASInt32>(i));
        double expected = i < std::size(cases) ? cases[i].second : 1;
        EXPECT_EQ(pd().PDPageGetUserUnitSize(page), expected) << "page " << i + 1;
        EXPECT_EQ(mediaBox(pdf.doc, static_cast<ASInt32>(i)), (ASFixedRect{0, 792 * point, 612 * point, 0}))
            << "the box stays in the page's units";
        pd().PDPageRelease(page);
    }
}

TEST(PageBox, OnlyExistingPagesCanBeAcquired)
{
    PdfRecipe recipe;
    recipe.pages = {{595, 842}, {612, 792}};
    OpenedPdf pdf(recipe);
    ASSERT_NE(pdf.doc, nullptr);
    EXPECT_EQ(hostError([&] { pd().PDDocAcquirePage(pdf.doc, 2); }), "There is no page 3");
    EXPECT_EQ(hostError([&] { pd().PDDocAcquirePage(pdf.doc, -1); }), "There is no page 0");
    EXPECT_EQ(mediaBox(pdf.doc, 1), (ASFixedRect{0, 792 * point, 612 * point, 0}));
}

}  // namespace
