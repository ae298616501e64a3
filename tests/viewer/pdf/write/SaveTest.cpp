// Saving: complete files that pass qpdf's check, or no file at all.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ViewerCalls.h"
#include "viewer/pdf/write/SaveFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads in binary, so the text is the file byte for byte. A file that cannot be opened gives "",
// just as an empty one does, so two missing files would compare equal: the tests first assert that
// the saves worked.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders are entered and listed too, and hidden names count, so a leftover temporary file shows
// up wherever it lies below the folder. Sorted, because directory iteration comes in no set order
// and the lists are compared whole.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A source of the given number of pages, opened as a view, and an unsaved document that holds
// copies of them all. The source's view stays open as long as the copy does.
struct Copied {
    std::string folder = makeTestFolder();
    AVDoc view = nullptr;
    PDDoc target = nullptr;

    explicit Copied(int pageCount)
    {
        PdfRecipe recipe;
        recipe.pages.assign(pageCount, {595, 842});
        recipe.outline = {{"First", 1, {}}};
        writePdf(folder + "/source.pdf", recipe);
        PDDoc source = openSource(folder + "/source.pdf", &view);
        std::vector<ASInt32> all;
        // Page indexes count from 0 here, while the bookmark above and the markers read back count
        // from 1.
        for (ASInt32 i = 0; i < pageCount; ++i)
            all.push_back(i);
        target = copyPages(source, all, PDInsertBookmarks);
    }
    // The copy goes first, while the source it was taken from is still open.
    ~Copied()
    {
        pd().PDDocClose(target);
        closeDocumentView(view);
    }
};

TEST(Save, ASavedFileIsCompleteAndPassesQpdfCheck)
{
    Copied copied(3);
    std::string path = copied.folder + "/out.pdf";
    ASSERT_EQ(saveAs(copied.target, path), "");
    std::string check;
    EXPECT_EQ(qpdfCheck(path, &check), 0) << check;
    EXPECT_EQ(readPdf(path).markers, (std::vector<int>{1, 2, 3}));
    // Nothing else stays behind: the temporary file became the output.
    EXPECT_EQ(filesIn(copied.folder), (std::vector<std::string>{"out.pdf", "source.pdf"}));
}

// Hears what a save tells whoever follows it.
class HeardSaves : public SaveFollower {
public:
    // Both lists only grow: one path for each save started, and the percents of all followed saves
    // in a row.
    std::vector<std::string> paths;
    std::vector<int> percents;
    void saveStarted(const char* path) override { paths.push_back(path); }
    void saveAdvanced(int percent) override { percents.push_back(percent); }
};

TEST(Save, AFollowerHearsWhichFileAndHowFarItsWritingGot)
{
    Copied copied(200);
    HeardSaves heard;
    setSaveFollower(&heard);
    std::string path = copied.folder + "/out.pdf";
    std::string failure = saveAs(copied.target, path);
    // Cleared before the first assertion that can leave the test, since the follower is a local
    // object and a later save would otherwise call one that is gone.
    setSaveFollower(nullptr);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(heard.paths, (std::vector<std::string>{path}));
    ASSERT_GT(heard.percents.size(), 2u) << "shares on the way, not only the end";
    // Equal neighbours pass: 40, 40, 100 is in order, 100, 40 is not.
    EXPECT_TRUE(std::is_sorted(heard.percents.begin(), heard.percents.end()));
    EXPECT_EQ(heard.percents.back(), 100);
    ASSERT_EQ(saveAs(copied.target, copied.folder + "/again.pdf"), "");
    EXPECT_EQ(heard.paths.size(), 1u) << "nobody follows once the follower is gone";
}

TEST(Save, TheSameDocumentGivesTheSameBytes)
{
    Copied copied(2);
    // The file's name is part of its /ID: the same name, in another folder.
    std::filesystem::create_directory(copied.folder + "/again");
    // Only the folder differs between the two saves, so unequal bytes would come from the folder's
    // path or from something the first save left in the document.
    ASSERT_EQ(saveAs(copied.target, copied.folder + "/one.pdf"), "");
    ASSERT_EQ(saveAs(copied.target, copied.folder + "/again/one.pdf"), "");
    EXPECT_EQ(contentsOf(copied.folder + "/one.pdf"), contentsOf(copied.folder + "/again/one.pdf"));
}

TEST(Save, ReplacingAFileKeepsItsPermissions)
{
    Copied copied(1);
    std::string path = copied.folder + "/out.pdf";
    std::ofstream(path) << "old contents";
    // Mode 0640 is neither the 0600 of a private temporary file nor the 0644 that the common umask
    // 022 gives a new one, so finding it afterwards shows that it was carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(saveAs(copied.target, path), "");
    EXPECT_EQ(readPdf(path).markers, std::vector<int>{1});
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct Refusal {
    const char* name;
    std::string path;
    // What follows "Cannot save <path>: " in the error.
    const char* reason;
    uint16_t flags = 49;
};

TEST(Save, ASaveThatCannotBeDoneLeavesEverythingAsItWas)
{
    Copied copied(1);
    std::string folder = copied.folder;
    std::ofstream(folder + "/plain file") << "not a folder";
    std::ofstream(folder + "/read-only.pdf") << "old contents";
    // This row runs for the superuser too, whom the kernel would let write, so the refusal has to
    // come from the file's mode and not from a failed open.
    fs::permissions(folder + "/read-only.pdf", fs::perms::owner_read);
    fs::create_directory(folder + "/a folder.pdf");
    std::vector<Refusal> refusals = {
        {"missing folder", folder + "/missing/out.pdf", "No such file or directory"},
        {"folder is a file", folder + "/plain file/out.pdf", "Not a directory"},
        {"target is a folder", folder + "/a folder.pdf", "Is a directory"},
        {"read-only target", folder + "/read-only.pdf", "the file is read-only"},
    };
    // Folder permissions do not hold back the superuser.
    if (geteuid() != 0) {
        fs::create_directory(folder + "/locked");
        // Read and execute stay, so that filesIn can still walk into the folder; without write, no
        // file can be made in it.
        fs::permissions(folder + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        refusals.push_back({"unwritable folder", folder + "/locked/out.pdf", "Permission denied"});
    }
    // Taken after all the setup, so that any difference later comes from the saves.
    std::vector<std::string> before = filesIn(folder);
    for (const Refusal& row : refusals)
        EXPECT_EQ(saveAs(copied.target, row.path, row.flags), "Cannot save " + row.path + ": " + row.reason)
            << row.name;
    // Refused for its flags, not its path: the message names no file, and out.pdf must be missing
    // from the list below.
    EXPECT_EQ(saveAs(copied.target, folder + "/out.pdf", PDSaveBinaryOK), "Only full saves are supported");
    EXPECT_EQ(filesIn(folder), before);
    EXPECT_EQ(contentsOf(folder + "/read-only.pdf"), "old contents");
}

// Files may grow no further than `bytes` while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignored before the limit drops: by default this signal ends the process, while ignored
        // it lets the write fail with "File too large".
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // one again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so that no write can meet it while the signal has its old
        // handling.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy's destructor would lift the limit while the original still lives.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int);
};

TEST(Save, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    // Small output: the failure only shows when the buffered bytes are
    // flushed. Large output: a write in the middle fails.
    const std::pair<const char*, int> cases[] = {{"at the flush", 2}, {"while writing", 3000}};
    for (const auto& [name, pageCount] : cases) {
        // The source is written here, before the limit; with 3000 pages it would not fit under it.
        Copied copied(pageCount);
        std::string path = copied.folder + "/out.pdf";
        std::ofstream(path) << "old contents";
        std::vector<std::string> before = filesIn(copied.folder);
        std::string error;
        {
            // The limit holds for the whole process, so it covers the save alone and ends before
            // results are checked and reported.
            FileSizeLimit limit(1000);
            error = saveAs(copied.target, path);
        }
        EXPECT_EQ(error, "Cannot save " + path + ": File too large") << name;
        EXPECT_EQ(contentsOf(path), "old contents") << name;
        // The list already held out.pdf, so equality means that no temporary file stayed beside
        // it.
        EXPECT_EQ(filesIn(copied.folder), before) << name;
    }
}

}  // namespace

// A split notes all its pages down before it saves: a source that changes
// before its last output is saved takes that split's earlier outputs along,
// while an earlier split's, which was over, stay.
// Outputs saved before the change stay here; a run holds them back and
// drops them when its split fails (tests/e2e).
TEST(Save, ASourceThatChangesFailsTheNextSave)
{
    std::string folder = makeTestFolder();
    PdfRecipe recipe;
    recipe.pages.assign(2, {595, 842});
    writePdf(folder + "/source.pdf", recipe);
    AVDoc view = nullptr;
    PDDoc source = openSource(folder + "/source.pdf", &view);
    // Both copies are made before the source changes, so the second save fails for what happened
    // after copying.
    PDDoc first = copyPages(source, {0}, 0);
    PDDoc second = copyPages(source, {1}, 0);
    ASSERT_EQ(saveAs(first, folder + "/first.pdf"), "");
    // The temporary stream closes at the end of the statement, so the longer file is in place
    // before the next save.
    std::ofstream(folder + "/source.pdf", std::ios::binary | std::ios::app) << "%appended\n";

    EXPECT_EQ(saveAs(second, folder + "/second.pdf"),
              "Cannot save " + folder + "/second.pdf: " + folder + "/source.pdf changed while it was being split");
    // The failed save leaves neither second.pdf nor a temporary file.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"first.pdf", "source.pdf"}));
    pd().PDDocClose(first);
    pd().PDDocClose(second);
    closeDocumentView(view);
}
