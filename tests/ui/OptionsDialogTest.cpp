// The split command's loop around the Options dialog, worked by a scripted user
// through the stand-in's dialog manager, on real PDFs.
#include "host/HostTables.h"
#include "resources/ResourceNumbers.h"
#include "split/SizeClasses.h"
#include "split/SplitRun.h"
#include "tests/support/DialogFixtures.h"
#include "ui/DialogContext.h"
#include "ui/OptionsDialog.h"
#include "ui/SizeTableFile.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The fields after SIZE are label, lowest and highest height, lowest and highest width, so a page
// 297 high and 210 wide falls into this class.
const char a4Row[] = "SIZE;A4;290;300;205;215\r\n";

void runCommand(void*) { runSplitCommand(nullptr); }

void openView(void* path) { openDocumentView(static_cast<const char*>(path)); }

// The tests work on process-wide state, such as keepBookmarks, sizeClassTable and PATH, and on one
// table file shared with other processes that run them. SetUp takes the file lock before it writes
// the table and TearDown gives it back at the end, so another such process cannot change the file
// in the middle of a test.
class CommandLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectDialogHost();
        // The plug-in finds its size-table file beside the program; this test's
        // program has a folder of its own, and its cases take turns with it.
        readSizeTableFile();
        // The path is copied only after the reading above; the name of the lock and the later
        // rewrites of the table come from this copy.
        tablePath = sizeTablePath;
        fs::create_directories(fs::path(tablePath).parent_path());
        lock = open((tablePath + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        // Waits until another holder lets go. The lock sits on a file of its own because tests
        // remove the table file, and a lock on a removed file would not be met by a process that
        // opens its successor.
        flock(lock, LOCK_EX);
        writeSizeTable(a4Row);
        installOpener();
    }

    void TearDown() override
    {
        while (activeDocumentView() != nullptr)
            closeDocumentView(activeDocumentView());
        flock(lock, LOCK_UN);
        close(lock);
    }

    // Binary mode keeps the CR LF ends as written. The stream is a temporary, so it is flushed and
    // closed when the statement ends and the next reading finds the whole text.
    void writeSizeTable(const std::string& text) { std::ofstream(tablePath, std::ios::binary) << text; }

    // Opens a new PDF with these pages as the active document; gives its path.
    std::string openPdf(const std::string& name, const std::vector<std::pair<double, double>>& sizes)
    {
        std::string path = directory + "/" + name;
        writeSizedPdf(path, sizes);
        EXPECT_TRUE(runViewerCommand(openView, path.data()));
        return path;
    }

    // The desktop's opener is a script that writes down what it was asked to open.
    void installOpener()
    {
        fs::create_directories(directory + "/bin");
        std::string opener = directory + "/bin/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << directory << "/opened\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        // Put in front, so that a lookup of xdg-open by name meets the script before an installed
        // one.
        setenv("PATH", (directory + "/bin:" + savedPath).c_str(), 1);
    }

    std::vector<std::string> opened()
    {
        std::ifstream log(directory + "/opened");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    // Steps the command did not use stay in user, so a caller can count them or run a second
    // command with the same script.
    void runSplitCommandAs(ScriptedUser& user)
    {
        UserAtTheViewer atTheViewer(user);
        EXPECT_TRUE(runViewerCommand(runCommand, nullptr));
    }

    std::string tablePath;
    TempDir folder;
    // Must stay below folder, since members are initialised in the order of their declaration and
    // this one calls folder.path().
    const std::string directory = folder.path();
    std::string savedPath;
    int lock = -1;
};

struct LeavingCase {
    const char* name;
    std::function<void(ScriptedUser&)> leave;
};

// The script holds one step more than the command should use: tick, leave, Split. One modal
// showing and one step left together show that the loop did not open the dialog again.
TEST_F(CommandLoop, LeavingTheDialogOtherwiseThanBySplitEndsTheCommand)
{
    const LeavingCase cases[] = {
        {"&Cancel", [](ScriptedUser& user) { user.press("&Cancel"); }},
        {"Escape", [](ScriptedUser& user) { user.pressEscape(); }},
        {"window closed", [](ScriptedUser& user) { user.closeWindow(); }},
    };
    std::string source = openPdf("plan.pdf", {a4Portrait});
    for (const LeavingCase& c : cases) {
        keepBookmarks = 1;
        RecordingUser user;
        user.press("Keep bookmarks");
        c.leave(user);
        user.press("Split");   // never reached
        runSplitCommandAs(user);
        EXPECT_EQ(user.modalShowings(), 1) << c.name;
        EXPECT_EQ(user.stepsLeft(), 1u) << c.name;
        EXPECT_EQ(keepBookmarks, 1) << c.name << ": keeps its value";
        EXPECT_TRUE(user.notes.empty()) << c.name;
        EXPECT_FALSE(fs::exists(directory + "/plan_split_report.txt")) << c.name;
    }
}

TEST_F(CommandLoop, TheOptionsDialogAsTheUserFindsIt)
{
    RecordingUser user;
    user.press("&Cancel");
    runSplitCommandAs(user);
    ASSERT_EQ(user.sights.size(), 1u);
    const RecordingUser::Sight& sight = user.sights[0];
    EXPECT_EQ(sight.title, "Tobrinel v1.02");
    EXPECT_EQ(sight.texts.at(WebSiteItem), "WebSite");
    EXPECT_FALSE(sight.checked.at(KeepBookmarksItem));
}

struct SplitCase {
    const char* name;
    std::function<void(ScriptedUser&)> split;
    // The value keepBookmarks should have after the command; the test starts each case from the
    // opposite one.
    int16_t keep;
};

// Each script ends with a &Cancel meant for the dialog that returns after the run, so a correct
// loop shows two modal dialogs and uses up the script.
TEST_F(CommandLoop, SplitTakesTheBoxAndTheDialogComesBack)
{
    const SplitCase cases[] = {
        {"Split, box unticked", [](ScriptedUser& user) { user.press("Split"); }, 0},
        {"Split, box ticked", [](ScriptedUser& user) { user.press("Keep bookmarks"); user.press("Split"); }, 1},
        {"Enter, box ticked", [](ScriptedUser& user) { user.press("Keep bookmarks"); user.pressEnter(); }, 1},
        {"box ticked twice", [](ScriptedUser& user) {
             // The second press takes the tick away, so Enter has to store 0 over the 1 set before
             // the case.
             user.press("Keep bookmarks");
             user.press("Keep bookmarks");
             user.pressEnter();
         }, 0},
    };
    std::string source = openPdf("plan.pdf", {a4Portrait, letterPortrait, a4Portrait});
    for (const SplitCase& c : cases) {
        keepBookmarks = c.keep ? 0 : 1;
        // Removes the previous case's output, so that finding the file later proves this run wrote
        // it.
        fs::remove(directory + "/plan_A4.pdf");
        RecordingUser user;
        c.split(user);
        user.press("&Cancel");
        runSplitCommandAs(user);
        EXPECT_EQ(keepBookmarks, c.keep) << c.name;
        EXPECT_EQ(user.questions.size(), 1u) << c.name << ": the run reached its report; " << ::testing::PrintToString(user.notes);
        EXPECT_TRUE(fs::exists(directory + "/plan_A4.pdf")) << c.name;
        ASSERT_EQ(user.modalShowings(), 2) << c.name << ": the dialog comes back after the run";
        const RecordingUser::Sight& again = user.sights.back();
        EXPECT_TRUE(again.modal) << c.name;
        EXPECT_EQ(again.title, "Tobrinel v1.02") << c.name;
        EXPECT_FALSE(again.checked.at(KeepBookmarksItem)) << c.name << ": unticked at every opening";
        EXPECT_EQ(user.stepsLeft(), 0u) << c.name;
        // The reopened dialog read the file again: the class the run made for Letter is gone.
        EXPECT_EQ(sizeClassTable.count, 1) << c.name;
    }
}

TEST_F(CommandLoop, TheDialogComesBackAfterARunThatStopped)
{
    // An output name that does not fit: the run stops with 0, before writing anything.
    std::string label(45, 'L');
    writeSizeTable("SIZE;" + label + ";290;300;205;215\r\n");
    // The folder's path comes to 215 characters whatever the length of directory, which must
    // itself stay below 214. An output path would then be 215 characters, 3 for /p_, 45 for the
    // label and 4 for .pdf, 267 in all, while the source, at 221, can still be opened.
    std::string deep = directory + "/" + std::string(220 - directory.size() - 6, 'd');
    fs::create_directories(deep);
    std::string source = deep + "/p.pdf";
    writeSizedPdf(source, {a4Portrait});
    ASSERT_TRUE(runViewerCommand(openView, source.data()));
    RecordingUser user;
    user.press("Split");
    user.press("&Cancel");
    runSplitCommandAs(user);
    EXPECT_EQ(user.notes, std::vector<std::string>{"Output filename is too long!"});
    EXPECT_TRUE(user.questions.empty());
    EXPECT_EQ(user.modalShowings(), 2);
    EXPECT_EQ(user.stepsLeft(), 0u);
}

// Unlike a run that stopped, a missing document ends the loop: the dialog shows once and the
// &Cancel is left over.
TEST_F(CommandLoop, WithoutADocumentTheCommandEndsAfterTheNote)
{
    RecordingUser user;
    user.press("Split");
    user.press("&Cancel");
    runSplitCommandAs(user);
    EXPECT_EQ(user.notes, std::vector<std::string>{"Please load a pdf document first!"});
    EXPECT_EQ(user.modalShowings(), 1);
    EXPECT_EQ(user.stepsLeft(), 1u);
}

// Changes the size-table file while the dialog is up, as a person would in an editor.
class EditingUser : public RecordingUser {
public:
    explicit EditingUser(std::function<void()> edit) : edit(std::move(edit)) {}
    // The base class records the sight first. The edit comes once the opening has read the file,
    // so the new text can reach the rows only through the Re-Load press that follows.
    void dialogShown(const ADMDialogRec& dialog) override
    {
        RecordingUser::dialogShown(dialog);
        edit();
    }

private:
    std::function<void()> edit;
};

std::string fullTable()
{
    std::string full;
    for (int i = 0; i <= sizeClassCapacity; ++i)
        full += "SIZE;C" + std::to_string(i) + ";1;2;3;4\n";
    return full;
}

const char capacityNote[] = "The table holds 200 classes: 1 size lines from line 201 on were not read";

struct ReloadCase {
    const char* name;
    const std::string* table;   // written while the dialog is up; null: the file is removed
    std::vector<std::string> notes;
    // An empty entry stands for a row that is counted but whose label is not compared.
    std::vector<std::string> labels;   // of the table's rows afterwards
    int32_t lastWidthMax;
};

TEST_F(CommandLoop, ReloadReadsTheEditedFile)
{
    const std::string edited = "SIZE;Letter;275;285;210;220\nSIZE;A3;290;300;415;425\n";
    const std::string odd = "SIZE;Letter;275.5;285mm;210;220\r\nSIZE;Short;1;2\r\n SIZE;Blank;1;2;3;4\r\n";
    const std::string full = fullTable();
    const ReloadCase cases[] = {
        {"edited", &edited, {"Loaded OK"}, {"Letter", "A3"}, 425},
        {"lines that give no class are not told", &odd, {"Loaded OK"}, {"Letter"}, 220},
        {"cut at capacity", &full, {std::string("Loaded OK\n") + capacityNote}, std::vector<std::string>(200), 4},
        {"file gone: no note, the rows stay", nullptr, {}, {"A4"}, 215},
    };
    for (const ReloadCase& c : cases) {
        writeSizeTable(a4Row);
        EditingUser user([this, &c] {
            if (c.table != nullptr)
                writeSizeTable(*c.table);
            else
                fs::remove(tablePath);
        });
        user.press("<----- Re-Load");
        user.press("&Cancel");
        runSplitCommandAs(user);
        EXPECT_EQ(user.notes, c.notes) << c.name;
        EXPECT_EQ(user.modalShowings(), 1) << c.name << ": the dialog stays open";
        EXPECT_EQ(user.stepsLeft(), 0u) << c.name;
        ASSERT_EQ(sizeClassTable.count, static_cast<int32_t>(c.labels.size())) << c.name;
        for (size_t row = 0; row < c.labels.size(); ++row) {
            if (!c.labels[row].empty()) {
                EXPECT_EQ(sizeClassTable.rows[row].label, c.labels[row]) << c.name;
            }
        }
        EXPECT_EQ(sizeClassTable.rows[sizeClassTable.count - 1].widthMax, c.lastWidthMax) << c.name;
    }
}

struct OpeningCase {
    const char* name;
    const std::string* table;   // null: no file
    std::string note;           // "" for none
};

// One user runs the command twice on the same table, so a note told at both openings would appear
// twice in notes.
TEST_F(CommandLoop, OnlyATableCutAtCapacityIsToldWhenTheDialogOpensAndOnce)
{
    const std::string readable = a4Row;
    // Y has no numbers and gives no class. X is kept as a row although its lowest height, 9, is
    // above its highest, 8. Neither line brings a note.
    const std::string odd = "SIZE;A4;290;300;205;215\nSIZE;X;9;8;1;2\nSIZE;Y\n";
    const std::string full = fullTable();
    const OpeningCase cases[] = {
        {"readable", &readable, ""},
        {"missing", nullptr, ""},
        {"lines that give no class", &odd, ""},
        {"cut at capacity", &full, capacityNote},
    };
    for (const OpeningCase& c : cases) {
        // A readable file first, so that no earlier case's note counts as told.
        writeSizeTable(a4Row);
        RecordingUser before;
        before.press("&Cancel");
        runSplitCommandAs(before);
        if (c.table != nullptr)
            writeSizeTable(*c.table);
        else
            fs::remove(tablePath);
        RecordingUser user;
        user.press("&Cancel");
        user.press("&Cancel");
        runSplitCommandAs(user);
        runSplitCommandAs(user);
        EXPECT_EQ(user.modalShowings(), 2) << c.name;
        EXPECT_EQ(user.notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note}) << c.name;
    }
}

TEST_F(CommandLoop, SetupPageSizesAndWebSiteAskTheOpener)
{
    RecordingUser user;
    user.press("Setup Page Sizes");
    user.press("WebSite");
    user.press("&Cancel");
    runSplitCommandAs(user);
    EXPECT_EQ(opened(), (std::vector<std::string>{tablePath, webSiteAddress}));
    EXPECT_EQ(user.modalShowings(), 1) << "both leave the dialog open";
    EXPECT_EQ(user.stepsLeft(), 0u);
    EXPECT_TRUE(user.notes.empty());
}

TEST_F(CommandLoop, WithoutTheDialogManagerTheCommandSaysSo)
{
    HostTableEntry offered = hostTables.entries[acroViewSweetPeaTable];
    // The entry now offers nothing. It is put back before the expectations, so that a failing one
    // cannot leave the table changed for later tests.
    hostTables.entries[acroViewSweetPeaTable] = {nullptr, 0};
    RecordingUser withoutTable;
    runSplitCommandAs(withoutTable);
    hostTables.entries[acroViewSweetPeaTable] = offered;

    setSuiteOffered("ADM Dialog Suite", false);
    admDialogSuite = nullptr;   // as at load: never acquired
    RecordingUser withoutSuite;
    runSplitCommandAs(withoutSuite);
    setSuiteOffered("ADM Dialog Suite", true);

    for (const RecordingUser* user : {&withoutTable, &withoutSuite}) {
        EXPECT_EQ(user->notes, std::vector<std::string>{"The dialog manager is not available!"});
        EXPECT_TRUE(user->sights.empty());
    }
    // The command has to give back the suites it took, even when it ends because another one is
    // refused.
    EXPECT_EQ(suiteHoldCount("ADM Item Suite"), 0);
}

}  // namespace
