// A save never replaces a file the viewer keeps: an open document's, or one
// the stand-in was asked to split.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ViewerCalls.h"
#include "viewer/tables/KeptFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// One place to save to. `target` runs just before its save, so it can also create what the path
// needs, as the last case does with its link.
struct SaveCase {
    const char* name;
    std::function<std::string(const std::string& folder)> target;   // made ready; gives the path saved to
    const char* replaces;   // the kept file named in the refusal; "" when the save may go ahead
};

TEST(KeptFiles, ASaveNeverReplacesAKeptFile)
{
    std::string folder = makeTestFolder();
    PdfRecipe recipe;
    recipe.pages = {{595, 842}};
    writePdf(folder + "/open.pdf", recipe);
    writePdf(folder + "/named.pdf", recipe);
    std::filesystem::create_directory(folder + "/sub");
    // The file is kept under its link's name, so two paths need protection: the link itself and
    // the file it leads to.
    std::filesystem::create_symlink(folder + "/named.pdf", folder + "/named-link.pdf");
    keepFile(folder + "/named-link.pdf");
    AVDoc view = nullptr;
    PDDoc source = openSource(folder + "/open.pdf", &view);
    ASSERT_NE(source, nullptr);
    // The document being saved is a one-page copy with no tie to the paths under test, so a
    // refusal comes from the target alone.
    PDDoc copy = copyPages(source, {0}, 0);

    const SaveCase cases[] = {
        {"the open document's file", [](const std::string& f) { return f + "/open.pdf"; }, "/open.pdf"},
        {"the open file by another way", [](const std::string& f) { return f + "/sub/../open.pdf"; }, "/open.pdf"},
        {"the named link", [](const std::string& f) { return f + "/named-link.pdf"; }, "/named-link.pdf"},
        {"the file the named link leads to", [](const std::string& f) { return f + "/named.pdf"; },
         "/named-link.pdf"},
        {"a link of its own to the open file, which is replaced",
         [](const std::string& f) {
             std::filesystem::create_symlink(f + "/open.pdf", f + "/other-link.pdf");
             return f + "/other-link.pdf";
         },
         ""},
    };
    for (const SaveCase& c : cases) {
        // Both files are read before the save and compared after it, because a correct message
        // alone would not show that their contents survived.
        std::string openBytes = readFileBytes(folder + "/open.pdf");
        std::string namedBytes = readFileBytes(folder + "/named.pdf");
        std::string target = c.target(folder);
        std::string error = saveAs(copy, target);
        // An empty `replaces` marks the case that must succeed, and saveAs reports success as
        // empty text.
        if (*c.replaces == '\0') {
            EXPECT_EQ(error, "") << c.name;
            // The save must put a plain file where the link stood. Writing through the link would
            // have changed open.pdf, which the byte comparison below would catch.
            EXPECT_FALSE(std::filesystem::is_symlink(target)) << c.name;
        } else {
            // The message names the kept file as the viewer knows it, not as the save spelled it:
            // saving to /named.pdf is refused on account of /named-link.pdf, and /sub/../open.pdf
            // on account of /open.pdf.
            EXPECT_EQ(error, "Cannot save " + target + ": it would replace " + folder + c.replaces +
                                 ", which the viewer keeps open")
                << c.name;
        }
        EXPECT_EQ(readFileBytes(folder + "/open.pdf"), openBytes) << c.name;
        EXPECT_EQ(readFileBytes(folder + "/named.pdf"), namedBytes) << c.name;
    }
    // The copy has no view and is closed by itself, while the source goes with its view.
    pd().PDDocClose(copy);
    closeDocumentView(view);
}

}  // namespace
