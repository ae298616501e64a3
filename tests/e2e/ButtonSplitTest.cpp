// The real program with the real module: tobrinel loads Plug_ins/Tobrinel.api
// beside it and splits by pressing the plug-in's button.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds small PDFs with qpdf, runs the built program on them through a shell, and judges it by
// its exit status, its printed text and the files it leaves. The fixture gives a test its own
// folder, makePdf fills it, runProgram does the run, and pageSizes reads the outputs back for
// comparison. The last test uses no folder and no child process: it loads the module into the test
// itself and looks up its exports.
const fs::path program = TOBRINEL_PROGRAM;
// Initialised from program, so it has to stay below it: globals in one source file are set up from
// top to bottom.
const fs::path module = program.parent_path() / "Plug_ins" / "Tobrinel.api";

using PageSizes = std::vector<std::pair<int, int>>;   // width, height in points

// Pages go in the order of sizes and have no content; the split needs nothing but their MediaBox.
void makePdf(const fs::path& path, const PageSizes& sizes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (const auto& [width, height] : sizes) {
        std::string box = "[0 0 " + std::to_string(width) + " " + std::to_string(height) + "]";
        // For {595, 842} the box text is "[0 0 595 842]", so the lower left corner is at the
        // origin and the numbers are the page size in points.
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox " + box + " /Resources << >> >>"));
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    // The writer keeps the name it is given until it is done.
    const std::string name = path.string();
    QPDFWriter writer(pdf, name.c_str());
    writer.write();
}

// Page sizes in file order. qpdf throws when the file cannot be opened, so an output that was not
// written fails the test here, before any comparison.
PageSizes pageSizes(const fs::path& path)
{
    QPDF pdf;
    pdf.processFile(path.string().c_str());
    PageSizes sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The corners are subtracted, so a box that does not start at the origin is measured
        // correctly too; the cast drops any fraction of a point.
        QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        sizes.emplace_back(static_cast<int>(box.urx - box.llx), static_cast<int>(box.ury - box.lly));
    }
    return sizes;
}

struct ProgramRun {
    // Stays -1 when the pipe could not be opened or the command did not end by a normal exit.
    int status;
    std::string output;   // standard output and standard error together
};

// The command line goes through the shell. Single quotes keep spaces and shell characters in a
// path literal, so an argument must not hold a single quote itself.
ProgramRun runProgram(const fs::path& which, const std::vector<std::string>& arguments)
{
    std::string command = "'" + which.string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // Standard error joins the pipe that popen reads, and the empty standard input gives end of
    // file to anything that would wait for an answer.
    command += " 2>&1 </dev/null";
    ProgramRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t got;
    // Read to the end before pclose: a child facing a full pipe would block, and its exit status
    // would not come.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code: on Linux an exit code of 1 arrives as 256,
    // and WEXITSTATUS takes the 1 out of it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const PageSizes a4LetterA4 = {{595, 842}, {612, 792}, {595, 842}};

class ButtonSplitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs of other build folders at the same time apart.
        folder = fs::path(::testing::TempDir()) /
                 (std::string("button_split_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                  "_" + std::to_string(getpid()));
        // Leftovers under the same name would let the checks for existing files pass without a
        // split.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

// The built program reads the size table shipped beside it: common papers by
// name, a class made by the run for anything else.
TEST_F(ButtonSplitTest, PressingTheButtonSplitsWithTheShippedSizeTable)
{
    makePdf(folder / "plan.pdf", {{595, 842}, {612, 792}, {595, 842}, {842, 1191}, {1000, 500}});

    ProgramRun run = runProgram(program, {(folder / "plan.pdf").string()});

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pageSizes(folder / "plan_A4.pdf"), (PageSizes{{595, 842}, {595, 842}}));
    EXPECT_EQ(pageSizes(folder / "plan_Letter.pdf"), (PageSizes{{612, 792}}));
    EXPECT_EQ(pageSizes(folder / "plan_A3.pdf"), (PageSizes{{842, 1191}}));
    // No listed paper matches, so the label is the size in inches: 1000 / 72 = 13.89 and 500 / 72
    // = 6.94.
    EXPECT_EQ(pageSizes(folder / "plan_13.89x6.94.pdf"), (PageSizes{{1000, 500}}));
    EXPECT_TRUE(fs::exists(folder / "plan_split_report.txt"));
    EXPECT_NE(run.output.find("Done!, Do you wish to open report now ? no"), std::string::npos) << run.output;
}

// A viewer of its own in the test folder: the program and the Windows layer,
// with or without the module in Plug_ins beside them.
TEST_F(ButtonSplitTest, TheSplitComesFromTheModuleInPlugInsBesideTheProgram)
{
    fs::path viewer = folder / "viewer";
    fs::create_directories(viewer);
    // Copying the program lets the test leave Plug_ins out without touching the build folder.
    fs::copy_file(program, viewer / "tobrinel");
    fs::copy_file(program.parent_path() / "libtobrinel_winapi.so", viewer / "libtobrinel_winapi.so");
    makePdf(folder / "plan.pdf", a4LetterA4);

    ProgramRun without = runProgram(viewer / "tobrinel", {(folder / "plan.pdf").string()});

    EXPECT_EQ(without.status, 1) << without.output;
    EXPECT_NE(without.output.find("no ADBE:Tobrinel button"), std::string::npos) << without.output;
    // This also gives the later check its meaning: a report found after the second run cannot come
    // from the first.
    EXPECT_FALSE(fs::exists(folder / "plan_split_report.txt"));

    fs::create_directories(viewer / "Plug_ins");
    fs::copy_file(module, viewer / "Plug_ins" / "Tobrinel.api");
    // Same viewer and same PDF; the module is the one thing added, so the different result is its
    // doing.
    ProgramRun with = runProgram(viewer / "tobrinel", {(folder / "plan.pdf").string()});

    EXPECT_EQ(with.status, 0) << with.output;
    EXPECT_TRUE(fs::exists(folder / "plan_split_report.txt"));
}

TEST_F(ButtonSplitTest, ExitStatusIsOneWhenAnyFileWasNotSplit)
{
    makePdf(folder / "good.pdf", {{595, 842}});

    // missing.pdf is never made. The good file comes first and is still split, yet its success
    // must not hide the failure after it.
    ProgramRun run = runProgram(program, {(folder / "good.pdf").string(), (folder / "missing.pdf").string()});

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(fs::exists(folder / "good_A4.pdf"));
}

TEST_F(ButtonSplitTest, AboutChoosesTheAboutItem)
{
    ProgramRun run = runProgram(program, {"--about"});

    EXPECT_EQ(run.status, 0) << run.output;
    // rfind from position 0 can match at the very start only, so this tests that the output begins
    // with the version line.
    EXPECT_EQ(run.output.rfind("Tobrinel v1.02\n", 0), 0u) << run.output;
}

TEST_F(ButtonSplitTest, ListShowsTheButtonAndTheItemsEnabledOrNot)
{
    makePdf(folder / "plan.pdf", a4LetterA4);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        // The lines expected directly below the "Menu Extensions:" heading; the heading is joined
        // on at the check, so nothing may stand between them.
        const char* commandItem;
    };
    const Row rows[] = {
        {"no document", {"--list"},
         "  Tobrinel  [ADBE:Tobrinel]  disabled\n  Count page sizes...  [ADBE:TobrinelCensus]  disabled\n"},
        {"a document open", {"--list", (folder / "plan.pdf").string()},
         "  Tobrinel  [ADBE:Tobrinel]  enabled\n  Count page sizes...  [ADBE:TobrinelCensus]  enabled\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);

        ProgramRun run = runProgram(program, row.arguments);

        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("  ADBE:Tobrinel  \"Tobrinel\"\n  endToolsGroup\n"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(std::string("Menu Extensions:\n") + row.commandItem), std::string::npos)
            << run.output;
        // About is expected enabled in both rows, since it needs no document.
        EXPECT_NE(run.output.find("Menu AboutExtensions:\n  Tobrinel...  [ADBE:AboutTobrinel]  enabled\n"),
                  std::string::npos)
            << run.output;
    }
    EXPECT_FALSE(fs::exists(folder / "plan_split_report.txt"));
}

TEST(TobrinelModule, ExportsPlugInMainAndNothingElse)
{
    HMODULE loaded = LoadLibraryA(module.string().c_str());
    ASSERT_NE(loaded, nullptr);

    EXPECT_NE(GetProcAddress(loaded, "PlugInMain"), nullptr);
    // C++ functions would be exported under their mangled names, such as _Z8runSplitv for
    // runSplit(), while global variables keep their plain names, so both forms are tried.
    for (const char* hidden : {"_Z18setupHostInterfacejP11SetupRecord", "_Z8runSplitv", "hostTables", "toolButton"})
        EXPECT_EQ(GetProcAddress(loaded, hidden), nullptr) << hidden;
    FreeLibrary(loaded);
}

}  // namespace
