// Outputs written straight from their source: the same contents as copied
// pages give, whatever is done to the output or its source before the save,
// and a source that is left as it was.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ViewerCalls.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Six pages with nested bookmarks and links, some through named destinations.
PdfRecipe linkedBook()
{
    PdfRecipe recipe;
    for (int i = 0; i < 6; ++i)
        recipe.pages.push_back(i % 2 == 0 ? PageSize{595, 842} : PageSize{612, 792});
    recipe.outline = {
        {"Chapter 1", 1, {{"1.1", 2, {}}, {"1.2", 3, {}}}},
        {"Chapter 2", 4, {{"2.1", 5, {}}, {"2.2", 0, {{"2.2.1", 6, {}}}}}},
    };
    recipe.links = {{1, 3, false}, {3, 1, true}, {2, 4, false}, {5, 2, true}, {5, 1, false}};
    return recipe;
}

// The addition that the test's source gets before it is opened, if any.
using SourceChange = void (*)(const std::string& path);

// The linked book written and opened as a view.
struct OpenBook {
    std::string folder = makeTestFolder();
    AVDoc view = nullptr;
    PDDoc doc = nullptr;

    explicit OpenBook(SourceChange change = nullptr)
    {
        writePdf(folder + "/source.pdf", linkedBook());
        if (change != nullptr)
            change(folder + "/source.pdf");
        doc = openSource(folder + "/source.pdf", &view);
    }
    ~OpenBook() { closeView(); }
    void closeView()
    {
        if (view != nullptr)
            closeDocumentView(view);
        view = nullptr;
    }
};

std::string summary(const PdfContents& contents)
{
    std::ostringstream text;
    for (size_t i = 0; i < contents.markers.size(); ++i) {
        text << contents.markers[i] << " [";
        for (double corner : contents.boxes[i])
            text << corner << " ";
        text << "] ";
    }
    text << "| " << describeOutline(contents.outline) << "| " << describeLinks(contents.links);
    for (const std::string& problem : contents.problems)
        text << "| " << problem;
    return text.str();
}

// Saves, checks with qpdf and closes the document; gives what the file holds.
std::string saveAndRead(PDDoc doc, const std::string& path)
{
    EXPECT_EQ(saveAs(doc, path), "");
    pd().PDDocClose(doc);
    std::string check;
    EXPECT_EQ(qpdfCheck(path, &check), 0) << check;
    return summary(readPdf(path));
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void insert(PDDoc target, PDDoc source, ASInt32 index)
{
    pd().PDDocInsertPages(target, PDLastPage, source, index, 1, PDInsertBookmarks, nullptr, nullptr, nullptr, nullptr);
}

// Something done to the output after each insert; what it saw goes to `seen`.
struct Touch {
    const char* name;
    void (*touch)(PDDoc target, ASInt32 inserted, std::vector<ASInt32>& seen);
    std::vector<ASInt32> expected;
};

TEST(SaveFromSource, AnOutputTouchedAfterInsertionHoldsWhatAnUntouchedOneHolds)
{
    OpenBook book;
    ASSERT_NE(book.doc, nullptr);
    const std::vector<ASInt32> pages{4, 0, 2, 5};
    const std::string inserted = "5 [0 0 595 842 ] 1 [0 0 595 842 ] 3 [0 0 595 842 ] 6 [0 0 612 792 ] ";
    const std::string rest = "| Chapter 1->1 [1.2->3; ]; Chapter 2->0 [2.1->5; 2.2->0 [2.2.1->6; ]; ]; | "
                             "5->0; 5->1; 1->3; 3->1; ";
    const Touch touches[] = {
        {"untouched", [](PDDoc, ASInt32, std::vector<ASInt32>&) {}, {}},
        {"pages counted",
         [](PDDoc target, ASInt32, std::vector<ASInt32>& seen) { seen.push_back(pd().PDDocGetNumPages(target)); },
         {1, 2, 3, 4}},
        {"the last page's box read",
         [](PDDoc target, ASInt32 inserted, std::vector<ASInt32>& seen) {
             PDPage page = pd().PDDocAcquirePage(target, inserted - 1);
             ASFixedRect box{};
             pd().PDPageGetMediaBox(page, &box);
             pd().PDPageRelease(page);
             seen.push_back(box.top >> 16);
         },
         {842, 842, 842, 792}},
        {"its last page inserted elsewhere",
         [](PDDoc target, ASInt32 inserted, std::vector<ASInt32>& seen) {
             PDDoc other = pd().PDDocCreate();
             insert(other, target, inserted - 1);
             seen.push_back(pd().PDDocGetNumPages(other));
             pd().PDDocClose(other);
         },
         {1, 1, 1, 1}},
    };
    for (const Touch& row : touches) {
        PDDoc target = nullptr;
        std::vector<ASInt32> seen;
        seen.reserve(pages.size());
        ASSERT_EQ(hostError([&] {
                      target = pd().PDDocCreate();
                      for (size_t i = 0; i < pages.size(); ++i) {
                          insert(target, book.doc, pages[i]);
                          row.touch(target, static_cast<ASInt32>(i + 1), seen);
                      }
                  }),
                  "")
            << row.name;
        EXPECT_EQ(seen, row.expected) << row.name;
        EXPECT_EQ(saveAndRead(target, book.folder + "/out.pdf"), inserted + rest) << row.name;
    }
    // A page inserted again is copied again, the output then holding its pages as its own.
    PDDoc twice = copyPages(book.doc, {4, 0, 2, 5, 5}, PDInsertBookmarks);
    EXPECT_EQ(saveAndRead(twice, book.folder + "/twice.pdf"), inserted + "6 [0 0 612 792 ] " + rest);
}

TEST(SaveFromSource, OutputsSavedAfterTheirSourceClosedHoldTheirPages)
{
    OpenBook book;
    ASSERT_NE(book.doc, nullptr);
    PDDoc odd = copyPages(book.doc, {0, 2, 4}, PDInsertBookmarks);
    PDDoc even = copyPages(book.doc, {1, 3, 5}, 0);
    book.closeView();

    EXPECT_EQ(saveAndRead(odd, book.folder + "/odd.pdf"),
              "1 [0 0 595 842 ] 3 [0 0 595 842 ] 5 [0 0 595 842 ] | "
              "Chapter 1->1 [1.2->3; ]; Chapter 2->0 [2.1->5; ]; | 1->3; 3->1; 5->0; 5->1; ");
    EXPECT_EQ(saveAndRead(even, book.folder + "/even.pdf"),
              "2 [0 0 612 792 ] 4 [0 0 612 792 ] 6 [0 0 612 792 ] | | 2->4; ");
}

TEST(SaveFromSource, TheSourceIsAsItWasOnceItsOutputsAreWritten)
{
    OpenBook book;
    ASSERT_NE(book.doc, nullptr);
    PDDoc first = copyPages(book.doc, {0, 2, 4}, PDInsertBookmarks);
    PDDoc second = copyPages(book.doc, {2, 3}, PDInsertBookmarks);
    // Saving twice writes the same bytes: nothing of the first write stays behind.
    ASSERT_EQ(saveAs(first, book.folder + "/first.pdf"), "");
    ASSERT_EQ(saveAs(second, book.folder + "/second.pdf"), "");
    // The file's name is part of its /ID: the same name, in another folder.
    std::filesystem::create_directory(book.folder + "/again");
    ASSERT_EQ(saveAs(first, book.folder + "/again/first.pdf"), "");
    EXPECT_EQ(contentsOf(book.folder + "/first.pdf"), contentsOf(book.folder + "/again/first.pdf"));
    EXPECT_EQ(summary(readPdf(book.folder + "/second.pdf")),
              "3 [0 0 595 842 ] 4 [0 0 612 792 ] | Chapter 1->0 [1.2->3; ]; Chapter 2->4; | 3->0; ");

    // The book.doc written whole still has every page, bookmark and link.
    ASSERT_EQ(saveAs(book.doc, book.folder + "/whole.pdf"), "");
    EXPECT_EQ(summary(readPdf(book.folder + "/whole.pdf")), summary(readPdf(book.folder + "/source.pdf")));
    pd().PDDocClose(first);
    pd().PDDocClose(second);
}

// The book with document information, page labels and a field with a
// widget on each of pages 1 and 2.
void addDocumentParts(const std::string& path)
{
    PdfRecipe recipe = linkedBook();
    recipe.info = {{"/Title", "(Book)"}};
    recipe.catalog = {{"/PageLabels", "<< /Nums [0 << /S /r >> 3 << /S /D >>] >>"}};
    recipe.groupFieldPages = {1, 2};
    writePdf(path, recipe);
}

std::string titleOf(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    return pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value();
}

std::string fieldsOf(const PdfContents& contents)
{
    std::string text;
    for (const FormField& field : contents.fields)
        text += field.name + "@" + std::to_string(field.page) + " ";
    for (const std::string& label : contents.labels)
        text += label + " ";
    return text;
}

TEST(SaveFromSource, DocumentPartsAndFieldsComeAlongAndTheSourceKeepsThem)
{
    OpenBook book(addDocumentParts);
    ASSERT_NE(book.doc, nullptr);
    PDDoc first = copyPages(book.doc, {0, 2}, 0);
    PDDoc second = copyPages(book.doc, {1, 3}, 0);
    for (auto [doc, name] : {std::pair{first, "first"}, {second, "second"}})
        ASSERT_EQ(saveAs(doc, book.folder + "/" + name + ".pdf"), "");
    // The file's name is part of its /ID: the same name, in another folder.
    std::filesystem::create_directory(book.folder + "/again");
    ASSERT_EQ(saveAs(first, book.folder + "/again/first.pdf"), "");
    ASSERT_EQ(saveAs(book.doc, book.folder + "/whole.pdf"), "");
    // Each output keeps the field's widget on its own pages only, and the
    // second one still finds the widget that the first one left out.
    PdfContents firstContents = readPdf(book.folder + "/first.pdf");
    PdfContents secondContents = readPdf(book.folder + "/second.pdf");
    EXPECT_EQ(fieldsOf(firstContents), "group@1 i iii ");
    EXPECT_EQ(fieldsOf(secondContents), "group@2 ii 1 ");
    EXPECT_EQ(firstContents.problems, std::vector<std::string>{});
    EXPECT_EQ(secondContents.problems, std::vector<std::string>{});
    EXPECT_EQ(titleOf(book.folder + "/first.pdf"), "Book");
    EXPECT_EQ(contentsOf(book.folder + "/first.pdf"), contentsOf(book.folder + "/again/first.pdf"));
    PdfContents whole = readPdf(book.folder + "/whole.pdf");
    EXPECT_EQ(fieldsOf(whole), fieldsOf(readPdf(book.folder + "/source.pdf")));
    EXPECT_EQ(summary(whole), summary(readPdf(book.folder + "/source.pdf")));
    EXPECT_EQ(titleOf(book.folder + "/whole.pdf"), "Book");
    pd().PDDocClose(first);
    pd().PDDocClose(second);
}

TEST(SaveFromSource, PagesThatReachAPageOutsideTheOutputAreCopiedInstead)
{
    OpenBook book(addReplyAcrossPages);
    ASSERT_NE(book.doc, nullptr);
    EXPECT_EQ(saveAndRead(copyPages(book.doc, {0}, 0), book.folder + "/out.pdf"), "1 [0 0 595 842 ] | | 1->0; ");
    // The page of the note answered, and the book.doc's page tree behind it, stay out.
    QPDF out;
    out.processFile((book.folder + "/out.pdf").c_str());
    int pageTreeNodes = 0;
    for (QPDFObjectHandle object : out.getAllObjects())
        pageTreeNodes += object.isDictionaryOfType("/Page") || object.isDictionaryOfType("/Pages");
    EXPECT_EQ(pageTreeNodes, 2);
}

// A page that changes only in its /Parent goes as its file stores it, that
// reference put in place; unless the page tree holds what its pages
// inherit, which libqpdf has pushed into them, and the stored page lacks.
TEST(SaveFromSource, PagesGoAsStoredWithTheirNewParentUnlessTheyInherit)
{
    const std::string folder = makeTestFolder();
    const std::string stored = "<</Type/Page/MediaBox[0 0 595 842]/Parent 2 0 R>>";
    for (bool inherits : {false, true}) {
        const std::string source = folder + "/source.pdf";
        writeObjectsPdf(source, {"<< /Type /Catalog /Pages 2 0 R >>",
                                 std::string("<< /Type /Pages /Kids [ 3 0 R 4 0 R ] /Count 2") +
                                     (inherits ? " /Rotate 90 >>" : " >>"),
                                 stored, stored});
        AVDoc view = nullptr;
        PDDoc doc = openSource(source, &view);
        ASSERT_NE(doc, nullptr);
        const std::string out = folder + "/out.pdf";
        PDDoc copy = copyPages(doc, {1}, 0);
        ASSERT_EQ(saveAs(copy, out), "");
        pd().PDDocClose(copy);
        closeDocumentView(view);
        std::string written = contentsOf(out);
        QPDF pdf;
        pdf.processFile(out.c_str());
        QPDFObjectHandle page = pdf.getAllPages().at(0);
        EXPECT_TRUE(page.getKey("/Parent").isSameObjectAs(pdf.getRoot().getKey("/Pages"))) << inherits;
        std::string asStored = "<</Type/Page/MediaBox[0 0 595 842]/Parent " +
                               std::to_string(page.getKey("/Parent").getObjectID()) + " 0 R>>";
        EXPECT_EQ(written.find(asStored) != std::string::npos, !inherits) << written;
        EXPECT_EQ(page.getKey("/Rotate").isInteger() ? page.getKey("/Rotate").getIntValue() : 0, inherits ? 90 : 0);
    }
}

}  // namespace
