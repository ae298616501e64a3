// The `tobrinel` command's two sessions against the same steps taken by hand
// through the dialog manager: the same files, the same reports.
#include "tests/support/DialogFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/PseudoTerminal.h"
#include "ui/OptionsDialog.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>


#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the command in `directory` without a terminal, as a script or CI would.
ProgramResult runTobrinel(const std::string& directory, const std::vector<std::string>& arguments)
{
    // The program's path comes first, as argv[0], and the test's own arguments follow in their
    // order.
    std::vector<std::string> argv{TOBRINEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    // The child process starts in `directory`, so the tests can pass bare names such as "plan.pdf"
    // and the command still finds them there.
    options.workingFolder = directory;
    return runProgram(argv, options);
}

// What the tests compare of an output: its pages' boxes and its bookmarks' titles.
std::string structure(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::ostringstream out;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        out << "page " << page.getMediaBox().unparse() << "\n";
    // Nested bookmarks are not walked: two outputs that differ only below the top level compare as
    // equal here.
    for (QPDFOutlineObjectHelper& mark : QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines())
        out << "bookmark " << mark.getTitle() << "\n";
    return out.str();
}

// Every file the runs left beside the sources: outputs by structure, reports
// as text with the directory taken out.
std::map<std::string, std::string> outputsIn(const std::string& directory, const std::vector<std::string>& sources)
{
    // Keyed by file name, so two folders compare equal whatever order directory_iterator visits
    // them in.
    std::map<std::string, std::string> outputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        if (std::find(sources.begin(), sources.end(), name) != sources.end())
            continue;
        // A PDF is reduced to its structure text, so two outputs with the same boxes and titles
        // match even where their bytes differ.
        if (entry.path().extension() == ".pdf") {
            outputs[name] = structure(entry.path().string());
        } else {
            std::string text = readFileBytes(entry.path().string());
            // Reports name files by full path, and the two sessions run in different folders.
            // Turning "/t/a/plan.pdf" into "<dir>/plan.pdf" makes both texts comparable. Each
            // round removes one occurrence, which ends the loop.
            for (size_t at; (at = text.find(directory)) != std::string::npos;)
                text.replace(at, directory.size(), "<dir>");
            outputs[name] = text;
        }
    }
    return outputs;
}

// Searches the contents, not the file names, for a plain substring: "bookmark" finds any bookmark
// line, "bookmark Page 3" that title or one that begins with it.
bool anyHolds(const std::map<std::string, std::string>& outputs, const std::string& text)
{
    for (const auto& [name, content] : outputs) {
        if (content.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Fits the callback shape that runViewerCommand takes. The pointer must be a null-terminated path
// that lives until the command returns.
void openView(void* path) { openDocumentView(static_cast<const char*>(path)); }

// The void pointer is ignored; the split works on the document that splitByHand has opened just
// before.
void runCommand(void*) { runSplitCommand(nullptr); }

// Gives each test two folders holding the same sources. One is split inside this process through
// the dialogs, the other by the command as a child process, and outputsIn makes the two results
// comparable.
class Sessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test body, so the dialog host is connected before splitByHand opens any
        // dialog.
        connectDialogHost();
    }

    void TearDown() override
    {
    }

    // Maps a file name to its pages, one width and height pair per page. Both folders get the same
    // call, so a difference found later comes from the sessions and not from the sources.
    void writeSources(const std::map<std::string, std::vector<std::pair<double, double>>>& sources)
    {
        for (const auto& [name, sizes] : sources) {
            writeSizedPdf(byHand + "/" + name, sizes);
            writeSizedPdf(byProgram + "/" + name, sizes);
        }
    }

    // Opens the file, presses the button and works the dialog as `steps` says, closes the file.
    void splitByHand(const std::string& name, const std::function<void(ScriptedUser&)>& steps)
    {
        std::string path = byHand + "/" + name;
        // A failed open returns from this helper alone, before any step is queued; the test that
        // called it goes on to its own checks.
        ASSERT_TRUE(runViewerCommand(openView, path.data()));
        RecordingUser user;
        // The steps are given in full before the command starts, because the dialogs take their
        // input while runViewerCommand is still running.
        steps(user);
        {
            // The block ends this object's life as soon as the command returns, before the steps
            // are counted and the view is closed.
            UserAtTheViewer atTheViewer(user);
            EXPECT_TRUE(runViewerCommand(runCommand, nullptr));
        }
        // A step left over means that a dialog expected by the script did not come up or closed
        // too early.
        EXPECT_EQ(user.stepsLeft(), 0u);
        // Leaves no view open, so a second call in the same test works on its own file.
        closeDocumentView(activeDocumentView());
    }

    // The folders must be declared before the two path strings: members are initialised in the
    // order of declaration, and the strings read the folders' paths.
    TempDir handFolder;
    TempDir programFolder;
    const std::string byHand = handFolder.path();
    const std::string byProgram = programFolder.path();
};

// Four pages of three sizes. The plain command with -b must leave the same files as the ticked
// check box does.
TEST_F(Sessions, KeepBookmarksGivesWhatTheItemsGiveByHand)
{
    writeSources({{"plan.pdf", {a4Portrait, letterPortrait, a4Portrait, a3Landscape}}});
    splitByHand("plan.pdf", [](ScriptedUser& user) {
        user.press("Keep bookmarks");
        user.press("Split");
        // The dialog comes back after a split, so the script has to cancel it to let the command
        // end.
        user.press("&Cancel");
    });
    ProgramResult run = runTobrinel(byProgram, {"-b", "plan.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> expected = outputsIn(byHand, {"plan.pdf"});
    EXPECT_EQ(outputsIn(byProgram, {"plan.pdf"}), expected);
    // Equality alone would also hold if both sessions lost the bookmarks; this pins that the
    // expected side has them. Page 3 is the second A4 page, so a page after the first of its
    // output is covered too.
    EXPECT_TRUE(anyHolds(expected, "bookmark Page 3")) << "bookmarks kept";
    // The progress line is redrawn by returning to the start of the line, so a single carriage
    // return would give it away.
    EXPECT_EQ(run.err.find("\r"), std::string::npos) << "no progress line without a terminal";
}

TEST_F(Sessions, SeveralFilesOneAfterTheOther)
{
    writeSources({{"a.pdf", {a4Portrait, letterPortrait}}, {"b.pdf", {a3Landscape}}});
    for (const char* name : {"a.pdf", "b.pdf"})
        splitByHand(name, [](ScriptedUser& user) {
            user.press("Split");
            user.press("&Cancel");
        });
    ProgramResult run = runTobrinel(byProgram, {"a.pdf", "b.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> expected = outputsIn(byHand, {"a.pdf", "b.pdf"});
    // Two outputs and a report for a.pdf, one output and a report for b.pdf. The count also guards
    // against two empty folders comparing equal.
    EXPECT_EQ(expected.size(), 5u);
    EXPECT_EQ(outputsIn(byProgram, {"a.pdf", "b.pdf"}), expected);
    EXPECT_FALSE(anyHolds(expected, "bookmark")) << "no bookmarks unless asked";
}

TEST_F(Sessions, AFileThatCannotBeSplitMakesTheExitCodeOne)
{
    writeSources({{"good.pdf", {a4Portrait}}});
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(byProgram + "/broken.pdf") << "not a PDF";
    // The broken file goes first, so the report of good.pdf proves that the run went on after the
    // failure.
    ProgramResult run = runTobrinel(byProgram, {"--quiet", "broken.pdf", "good.pdf"});
    // One failed file is enough for 1, although the other one succeeded.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(fs::exists(byProgram + "/good_split_report.txt")) << "the next file is still split";
}

// The command at a pseudo-terminal.
class Terminal : public PseudoTerminal {
public:
    Terminal(const std::string& directory, std::vector<std::string> arguments)
        : PseudoTerminal(directory, withProgram(std::move(arguments)))
    {
    }

private:
    // Static because it runs while the base class is still being constructed, when no Terminal
    // object exists yet to call a member on.
    static std::vector<std::string> withProgram(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), TOBRINEL_PROGRAM);
        return arguments;
    }
};

TEST_F(Sessions, InteractiveKeysReachSplit)
{
    writeSources({{"plan.pdf", {a4Portrait, letterPortrait}}});
    splitByHand("plan.pdf", [](ScriptedUser& user) {
        user.press("Keep bookmarks");
        user.press("Split");
        user.press("&Cancel");
    });
    Terminal terminal(byProgram, {"-i", "plan.pdf"});
    // Keys are typed only after the dialog has been drawn; each later wait likewise holds back the
    // next key until the program shows the matching state.
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks"));
    terminal.type(" ");   // the focus starts on the check box, first in the tab order
    ASSERT_TRUE(terminal.waitFor("[x] Keep bookmarks"));
    terminal.type("\t\t ");   // past "&Cancel" to "Split", and press it
    ASSERT_TRUE(terminal.waitFor("Extracting page:0 of 2")) << "the page count beside the page, where it fits";
    for (const char* save : {"Saving 1 of 2: plan_A4.pdf", "Saving 2 of 2: plan_Letter.pdf  100%"})
        ASSERT_TRUE(terminal.waitFor(save)) << save;
    ASSERT_TRUE(terminal.waitFor("Do you wish to open report now ?"));
    terminal.type("n");
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks")) << "the dialog comes back, unticked";
    // Escape closes the dialog, as "&Cancel" does in the session by hand.
    terminal.type("\033");
    // Zero although the dialog was left by Escape, because a split was done before. Without one,
    // the same key gives 1.
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_EQ(outputsIn(byProgram, {"plan.pdf"}), outputsIn(byHand, {"plan.pdf"}));
}

TEST_F(Sessions, CancelInTheTerminalSplitsNothingAndExitsOne)
{
    writeSources({{"plan.pdf", {a4Portrait}}});
    Terminal terminal(byProgram, {"-i", "plan.pdf"});
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks"));
    terminal.type("\033");
    EXPECT_EQ(terminal.exitCode(), 1);
    // The report's absence stands for the whole split: nothing was started before the dialog was
    // left.
    EXPECT_FALSE(fs::exists(byProgram + "/plan_split_report.txt"));
}

TEST_F(Sessions, InTheTerminalTheProgressWindowIsNotRedrawnForEveryPage)
{
    const size_t pages = 400;
    writeSources({{"plan.pdf", std::vector<std::pair<double, double>>(pages, a4Portrait)}});
    Terminal terminal(byProgram, {"-i", "plan.pdf"});
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks"));
    // Two tabs pass the check box and "&Cancel"; the box is not ticked on the way.
    terminal.type("\t\t ");   // "Split"
    ASSERT_TRUE(terminal.waitFor("Do you wish to open report now ?"));
    size_t screens = 0;
    // Cursor to the top left, then erase the display: each occurrence in the output marks one full
    // redraw.
    const std::string clear = "\033[H\033[2J";
    for (size_t at = terminal.output().find(clear); at != std::string::npos; at = terminal.output().find(clear, at + 1))
        ++screens;
    terminal.type("n");
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks"));
    terminal.type("\033");
    EXPECT_EQ(terminal.exitCode(), 0);
    // 400 pages allow at most 99 redraws, the first drawing of the dialog included.
    EXPECT_LT(screens, pages / 4) << "a few screens a second, not one a page";
}

TEST_F(Sessions, OnATerminalASplitShowsItsPagesAndItsSaves)
{
    writeSources({{"plan.pdf", {a4Portrait, letterPortrait, a4Portrait, a3Landscape}}});
    Terminal terminal(byProgram, {"plan.pdf"});
    ASSERT_TRUE(terminal.waitFor("\rReading plan.pdf\033[K")) << "a line from the start";
    // The window's first and last states are always drawn, however fast the split.
    ASSERT_TRUE(terminal.waitFor("[--------------------]   0%  Extracting page: 0 of 4"));
    // Ten of the twenty bar cells are filled once all four pages are read. The size shown is that
    // of the last page, A3 landscape.
    ASSERT_TRUE(terminal.waitFor("[##########----------]  50%  Extracting page: 4 of 4 16.53x11.69"))
        << "the pages are half the bar, the saves the other half";
    // In the order of the shipped size table.
    for (const char* save : {"Saving 1 of 3: plan_A3_landscape.pdf", "Saving 2 of 3: plan_A4.pdf",
                             "Saving 3 of 3: plan_Letter.pdf"})
        ASSERT_TRUE(terminal.waitFor(save)) << save;
    // The terminal shows CR LF where a pipe receives a bare LF, since a terminal's output
    // processing turns one into the other.
    ASSERT_TRUE(terminal.waitFor("\r\033[KDone!, Do you wish to open report now ? no\r\n"))
        << "the line is taken away before the question";
    ASSERT_TRUE(terminal.waitFor("split " + byProgram + "/plan.pdf: 3 outputs, 4 pages, "));
    EXPECT_EQ(terminal.exitCode(), 0);
}

TEST_F(Sessions, QuietOrNotOnATerminalNoProgressIsDrawn)
{
    writeSources({{"plan.pdf", {a4Portrait, letterPortrait, a4Portrait, a3Landscape}}});
    const std::string question = "Done!, Do you wish to open report now ? no\n";
    // The file named as the notes name it, by its full path.
    const std::string plainLine = "split " + byProgram + "/plan.pdf: 3 outputs, 4 pages, ";

    ProgramResult piped = runTobrinel(byProgram, {"plan.pdf"});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    // The fixed part is compared exactly from the first character, so anything written before the
    // question fails. The time varies and is matched apart, by pattern, as in "0.4 s".
    ASSERT_EQ(piped.err.compare(0, question.size() + plainLine.size(), question + plainLine), 0) << piped.err;
    EXPECT_TRUE(std::regex_match(piped.err.substr(question.size() + plainLine.size()), std::regex("[0-9]+\\.[0-9] s\n")))
        << piped.err;

    // Runs over the outputs and the report of the first run, so it also shows that a repeated
    // split of the same source succeeds.
    ProgramResult quiet = runTobrinel(byProgram, {"--quiet", "plan.pdf"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    Terminal terminal(byProgram, {"--quiet", "plan.pdf"});
    // Asked for before the output, since an exit code exists only once the program has ended.
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_EQ(terminal.output(), "");
}

}  // namespace
