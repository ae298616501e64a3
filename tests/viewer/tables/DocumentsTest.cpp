// Opening and closing documents in the stand-in viewer.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ViewerCalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Writes a sample PDF of `pages` equal pages into `folder` and returns its full path, so the call
// can stand directly inside openDocumentView. The name must bring its own ending, since nothing is
// appended to it.
std::string writeSample(const std::string& folder, const std::string& name, int pages = 2)
{
    PdfRecipe recipe;
    recipe.pages.assign(pages, {595, 842});
    std::string path = folder + "/" + name;
    writePdf(path, recipe);
    return path;
}

TEST(Documents, TheLastOpenedViewIsActiveAndClosingHandsOnToTheNext)
{
    // Three views are opened in a known order, so each close below can show which view takes over.
    std::string folder = makeTestFolder();
    AVDoc first = openDocumentView(writeSample(folder, "first.pdf").c_str());
    AVDoc second = openDocumentView(writeSample(folder, "second.pdf").c_str());
    AVDoc third = openDocumentView(writeSample(folder, "third.pdf").c_str());
    EXPECT_EQ(activeDocumentView(), third);

    // The second view is not the active one, so closing it must leave the third in place.
    closeDocumentView(second);
    EXPECT_EQ(activeDocumentView(), third);
    // Closing the active view passes over the second, which is already gone, and falls back to the
    // first.
    closeDocumentView(third);
    EXPECT_EQ(activeDocumentView(), first);
    // The file is still on disk, so it is opened again without being rewritten. The new view
    // counts as the latest and goes in front of the first.
    second = openDocumentView((folder + "/second.pdf").c_str());
    EXPECT_EQ(activeDocumentView(), second);
    closeDocumentView(first);
    EXPECT_EQ(activeDocumentView(), second);
    // With its last view closed the viewer has no active one and answers null, not a stale handle.
    closeDocumentView(second);
    EXPECT_EQ(activeDocumentView(), nullptr);
}

TEST(Documents, AViewsDocumentKnowsItsFileAndPages)
{
    std::string folder = makeTestFolder();
    std::string path = writeSample(folder, "plan.pdf", 3);
    AVDoc view = openDocumentView(path.c_str());
    // The document is borrowed from the view: it is released by closing the view and not by
    // PDDocClose.
    PDDoc doc = documentOfView(view);

    ASFile file = pd().PDDocGetFile(doc);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(filePathText(file)), path);
    EXPECT_EQ(pd().PDDocGetNumPages(doc), 3);
    // The view owns its document.
    EXPECT_NE(hostError([&] { pd().PDDocClose(doc); }), "");
    // The refused close must have changed nothing, so the same handle still counts its three
    // pages.
    EXPECT_EQ(pd().PDDocGetNumPages(doc), 3);
    closeDocumentView(view);
    // Closing the view closed its document too. The old handle must now raise an error, which
    // hostError gives back as non-empty text.
    EXPECT_NE(hostError([&] { pd().PDDocGetNumPages(doc); }), "");
}

TEST(Documents, ARelativePathIsKeptAbsolute)
{
    std::string folder = makeTestFolder();
    writeSample(folder, "relative.pdf");
    std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed just for the opening and
    // put back before the path is read. A path kept as "relative.pdf" and completed later would
    // then name the wrong folder.
    std::filesystem::current_path(folder);
    AVDoc view = openDocumentView("relative.pdf");
    std::filesystem::current_path(before);
    EXPECT_EQ(std::string(filePathText(pd().PDDocGetFile(documentOfView(view)))), folder + "/relative.pdf");
    closeDocumentView(view);
}

TEST(Documents, ACreatedDocumentIsEmptyAndHasNoFile)
{
    PDDoc doc = pd().PDDocCreate();
    EXPECT_EQ(pd().PDDocGetFile(doc), nullptr);
    EXPECT_EQ(pd().PDDocGetNumPages(doc), 0);
    // With no pages, even index 0 is out of range, so asking for it must raise an error.
    EXPECT_NE(hostError([&] { pd().PDDocAcquirePage(doc, 0); }), "");
    // No view was made for this document, so it is closed directly, which is refused for a
    // document that a view owns.
    pd().PDDocClose(doc);
    EXPECT_EQ(hostError([&] { pd().PDDocGetNumPages(doc); }), "The document is not open");
}

TEST(Documents, AnEncryptedFileThatNeedsNoPasswordOpens)
{
    std::string folder = makeTestFolder();
    PdfRecipe recipe;
    recipe.pages = {{595, 842}, {612, 792}};
    // Just the owner password is set here. The table of unopenable files below covers a user
    // password, which does stop the opening.
    recipe.ownerPassword = "owner";
    writePdf(folder + "/locked.pdf", recipe);
    AVDoc view = nullptr;
    PDDoc doc = openSource(folder + "/locked.pdf", &view);
    ASSERT_NE(doc, nullptr) << lastHostError();
    EXPECT_EQ(pd().PDDocGetNumPages(doc), 2);
    // openSource handed back the view as well, and closing that view also releases the document.
    closeDocumentView(view);
}

// A file that must be refused: `make` puts it at the given path, or does nothing for the missing
// one, and `reason` is the tail of the expected message.
struct UnopenableFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

TEST(Documents, FilesThatCannotBeOpenedAreRefusedClearly)
{
    std::string folder = makeTestFolder();
    const UnopenableFile files[] = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"damaged", [](const std::string& path) { writeDamagedPdf(path); }, "file is damaged"},
        {"not a PDF", [](const std::string& path) { std::ofstream(path) << "just some text\n"; }, "not a PDF file"},
        {"empty", [](const std::string& path) { std::ofstream{path}; }, "not a PDF file"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "not a regular file"},
        {"user password",
         [](const std::string& path) {
             PdfRecipe recipe;
             recipe.pages = {{595, 842}};
             recipe.userPassword = "user";
             recipe.ownerPassword = "owner";
             writePdf(path, recipe);
         },
         "needs a password"},
    };
    // A good document is open throughout, so a failed opening that disturbed the active view would
    // show.
    AVDoc before = openDocumentView(writeSample(folder, "good.pdf").c_str());
    for (const UnopenableFile& file : files) {
        // The case name becomes the file name, blanks included: "not a PDF" gives "not a PDF.pdf"
        // in the test folder.
        std::string path = folder + "/" + file.name + ".pdf";
        file.make(path);
        std::string error = hostError([&] { openDocumentView(path.c_str()); });
        // The whole message is compared, path included. The empty file, for instance, must give
        // "Cannot open", its path ending in /empty.pdf, then ": not a PDF file".
        EXPECT_EQ(error, "Cannot open " + path + ": " + file.reason) << file.name;
        EXPECT_EQ(activeDocumentView(), before) << file.name;
    }
    closeDocumentView(before);
    // The good view was the last one left, so null here also shows that no refused file left a
    // view behind.
    EXPECT_EQ(activeDocumentView(), nullptr);
}

}  // namespace
