// Copying pages between documents: order, bookmarks, links and form fields.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ViewerCalls.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <set>

namespace {

struct Source {
    std::string folder;
    AVDoc view = nullptr;
    PDDoc doc = nullptr;

    explicit Source(const PdfRecipe& recipe) : folder(makeTestFolder())
    {
        writePdf(folder + "/source.pdf", recipe);
        doc = openSource(folder + "/source.pdf", &view);
    }
    ~Source() { closeDocumentView(view); }

    // Copies the pages (zero-based) into a new document, saves it and reads it back.
    PdfContents split(const std::vector<ASInt32>& indexes, uint16_t insertFlags, const std::string& name)
    {
        PDDoc target = copyPages(doc, indexes, insertFlags);
        std::string path = folder + "/" + name + ".pdf";
        EXPECT_EQ(saveAs(target, path), "");
        pd().PDDocClose(target);
        std::string check;
        EXPECT_EQ(qpdfCheck(path, &check), 0) << check;
        return readPdf(path);
    }
};

PdfRecipe pages(int count)
{
    PdfRecipe recipe;
    for (int i = 0; i < count; ++i)
        recipe.pages.push_back(i % 2 == 0 ? PageSize{595, 842} : PageSize{612, 792});
    return recipe;
}

TEST(InsertPages, PagesArriveInTheOrderInsertedWithoutOutline)
{
    PdfRecipe recipe = pages(5);
    recipe.outline = {{"Everything", 1, {}}, {"Three", 3, {}}};
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);

    PdfContents out = source.split({2, 0, 4}, 0, "out");
    EXPECT_EQ(out.markers, (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(out.boxes[1], (std::vector<double>{0, 0, 595, 842}));
    EXPECT_TRUE(out.outline.empty());
    EXPECT_TRUE(out.problems.empty()) << out.problems.front();
}

TEST(InsertPages, WhatPagesShareIsCopiedOncePerOutput)
{
    Source source(pages(4));
    ASSERT_NE(source.doc, nullptr);
    source.split({3, 1, 2}, 0, "out");
    QPDF out;
    out.processFile((source.folder + "/out.pdf").c_str());
    std::set<QPDFObjGen> fonts;
    for (QPDFObjectHandle page : out.getAllPages())
        fonts.insert(page.getKey("/Resources").getKey("/Font").getKey("/F1").getObjGen());
    EXPECT_EQ(fonts.size(), 1u);
}

TEST(InsertPages, PagesKeepTheBoxTheyInherited)
{
    PdfRecipe recipe = pages(4);
    recipe.inheritBox = true;
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);
    PdfContents out = source.split({2, 3}, 0, "out");
    EXPECT_EQ(out.markers, (std::vector<int>{3, 4}));
    EXPECT_EQ(out.boxes, (std::vector<std::vector<double>>{{0, 0, 595, 842}, {0, 0, 612, 792}}));
}

// The source read from its stored bytes takes a page of another document,
// and so lists its pages in libqpdf: its pages are then libqpdf's, which
// carry what they inherit only once it is pushed into them.
TEST(InsertPages, PagesKeepTheBoxTheyInheritedWhenTheirDocumentTakesPagesToo)
{
    PdfRecipe recipe = pages(4);
    recipe.inheritBox = true;
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);
    writePdf(source.folder + "/other.pdf", pages(1));
    AVDoc otherView = nullptr;
    PDDoc other = openSource(source.folder + "/other.pdf", &otherView);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(hostError([&] {
                  pd().PDDocInsertPages(source.doc, PDLastPage, other, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
              }),
              "");
    closeDocumentView(otherView);
    EXPECT_EQ(pd().PDDocGetNumPages(source.doc), 5);
    PdfContents out = source.split({0, 3}, 0, "out");
    EXPECT_EQ(out.markers, (std::vector<int>{1, 4}));
    EXPECT_EQ(out.boxes, (std::vector<std::vector<double>>{{0, 0, 595, 842}, {0, 0, 612, 792}}));
}

PdfRecipe bookOfSixPages()
{
    PdfRecipe recipe = pages(6);
    recipe.outline = {
        {"Chapter 1", 1, {{"1.1", 2, {}}, {"1.2", 3, {}}}},
        {"Chapter 2", 4, {{"2.1", 5, {}}, {"2.2", 0, {{"2.2.1", 6, {}}}}}},
        {"Index", 2, {}},
        {"Loose ends", 0, {{"End", 6, {}}}},
    };
    return recipe;
}

struct OutlineCase {
    const char* name;
    std::vector<ASInt32> pages;
    const char* outline;
};

TEST(InsertPages, EachOutputKeepsTheBookmarksOfItsPagesWithTheirParents)
{
    Source source(bookOfSixPages());
    ASSERT_NE(source.doc, nullptr);
    const OutlineCase cases[] = {
        {"odd pages", {0, 2, 4}, "Chapter 1->1 [1.2->3; ]; Chapter 2->0 [2.1->5; ]; "},
        {"even pages", {1, 3, 5}, "Chapter 1->0 [1.1->2; ]; Chapter 2->4 [2.2->0 [2.2.1->6; ]; ]; Index->2; "
                                  "Loose ends->0 [End->6; ]; "},
        {"even pages backwards", {5, 3, 1}, "Chapter 1->0 [1.1->2; ]; Chapter 2->4 [2.2->0 [2.2.1->6; ]; ]; "
                                            "Index->2; Loose ends->0 [End->6; ]; "},
        {"a child before its parent's page", {2, 0}, "Chapter 1->1 [1.2->3; ]; "},
        {"a parent's own page after its child", {4, 3}, "Chapter 2->4 [2.1->5; ]; "},
        {"every page", {0, 1, 2, 3, 4, 5}, "Chapter 1->1 [1.1->2; 1.2->3; ]; Chapter 2->4 [2.1->5; 2.2->0 "
                                           "[2.2.1->6; ]; ]; Index->2; Loose ends->0 [End->6; ]; "},
    };
    for (const OutlineCase& row : cases) {
        PdfContents out = source.split(row.pages, PDInsertBookmarks, "out");
        EXPECT_EQ(describeOutline(out.outline), row.outline) << row.name;
        for (const std::string& problem : out.problems)
            ADD_FAILURE() << row.name << ": " << problem;
    }
}

TEST(InsertPages, LinksLeadToTheCopiesWhateverTheOrderOfCopying)
{
    PdfRecipe recipe = pages(4);
    recipe.links = {{1, 3, false}, {3, 1, true}, {2, 4, false}, {4, 2, true}, {1, 2, true}};
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);
    struct LinkCase {
        const char* name;
        std::vector<ASInt32> pages;
        const char* links;
    } cases[] = {
        {"target copied first", {2, 0}, "3->1; 1->3; 1->0; "},
        {"target copied later", {0, 2}, "1->3; 1->0; 3->1; "},
        {"targets elsewhere", {1, 3}, "2->4; 4->2; "},
        {"every page", {3, 2, 1, 0}, "4->2; 3->1; 2->4; 1->3; 1->2; "},
    };
    for (const LinkCase& row : cases) {
        PdfContents out = source.split(row.pages, 0, "out");
        EXPECT_EQ(describeLinks(out.links), row.links) << row.name;
        EXPECT_TRUE(out.problems.empty()) << row.name << ": " << out.problems.front();
    }
}

TEST(InsertPages, FormFieldsKeepWorkingOnTheirCopies)
{
    PdfRecipe recipe = pages(3);
    recipe.fieldPages = {2, 3};
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);

    PdfContents first = source.split({0, 1}, 0, "first");
    ASSERT_EQ(first.fields.size(), 1u);
    EXPECT_EQ(first.fields[0].name, "field2");
    EXPECT_EQ(first.fields[0].page, 2);
    EXPECT_TRUE(first.problems.empty()) << first.problems.front();

    PdfContents second = source.split({2}, 0, "second");
    ASSERT_EQ(second.fields.size(), 1u);
    EXPECT_EQ(second.fields[0].name, "field3");
    EXPECT_TRUE(second.problems.empty()) << second.problems.front();
}

TEST(InsertPages, CopiesOfAnEncryptedSourceAreReadable)
{
    PdfRecipe recipe = pages(3);
    recipe.ownerPassword = "owner";
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);
    PdfContents out = source.split({2, 1}, 0, "out");
    EXPECT_EQ(out.markers, (std::vector<int>{3, 2}));
}

TEST(InsertPages, CopiesOutliveTheirSourceView)
{
    PdfRecipe recipe = pages(3);
    recipe.outline = {{"Two", 2, {}}};
    Source source(recipe);
    ASSERT_NE(source.doc, nullptr);
    PDDoc target = copyPages(source.doc, {1, 2}, PDInsertBookmarks);
    closeDocumentView(source.view);
    source.view = nullptr;

    std::string path = source.folder + "/out.pdf";
    EXPECT_EQ(saveAs(target, path), "");
    pd().PDDocClose(target);
    PdfContents out = readPdf(path);
    EXPECT_EQ(out.markers, (std::vector<int>{2, 3}));
    EXPECT_EQ(describeOutline(out.outline), "Two->2; ");
}

TEST(InsertPages, OnlyAppendingPagesOfAnotherDocumentIsAccepted)
{
    Source source(pages(2));
    ASSERT_NE(source.doc, nullptr);
    PDDoc target = pd().PDDocCreate();
    struct Refusal {
        const char* name;
        ASInt32 afterPage;
        PDDoc from;
        ASInt32 first;
        ASInt32 count;
        uint16_t flags;
        const char* error;
    } refusals[] = {
        {"into itself", PDLastPage, target, 0, 1, 0, "Pages cannot be inserted into their own document"},
        {"not at the end", 0, source.doc, 0, 1, 0, "Pages can only be appended after the last page"},
        {"other flags", PDLastPage, source.doc, 0, 1, 2, "Unsupported insert flags"},
        {"no pages", PDLastPage, source.doc, 0, 0, 0, "No pages to insert"},
        {"past the last page", PDLastPage, source.doc, 2, 1, 0, "There is no page 3"},
        {"closed source", PDLastPage, nullptr, 0, 1, 0, "The document is not open"},
    };
    for (const Refusal& row : refusals) {
        EXPECT_EQ(hostError([&] {
                      pd().PDDocInsertPages(target, row.afterPage, row.from, row.first, row.count, row.flags,
                                            nullptr, nullptr, nullptr, nullptr);
                  }),
                  row.error)
            << row.name;
    }
    EXPECT_EQ(pd().PDDocGetNumPages(target), 0);
    pd().PDDocClose(target);
}

}  // namespace
