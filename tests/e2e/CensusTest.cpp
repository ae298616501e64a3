// The census through the whole program: tobrinel --census chooses the plug-in's
// "Count page sizes..." item on real PDFs and prints its note, or the note as
// JSON; a split of the same file then writes exactly what the census told.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ViewerInstall.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the program as a separate process in a freshly installed viewer with a size table chosen by
// the test, and compares its exit code, both output streams and the files left in the folder.
// Sizes are in points and go through pagesOf into a PDF; the census then prints either note lines,
// compared as whole text, or JSON, which jsonLines and pagesOfRanges turn back into objects and
// page numbers. Where a split follows, it runs on the same file in the same folder, so what the
// census foretold can be held against what was written.
const PageSize a4{595, 842};
const PageSize letter{612, 792};
const PageSize a3{842, 1191};

// A temporary folder with an installed viewer in its "viewer" subfolder; PDFs are written beside
// that subfolder, so folder listings include its name.
struct Viewer {
    // Must stay above install, which is initialised from a path inside it: members are set up in
    // the order they are declared.
    TempDir dir;
    ViewerInstall install;

    explicit Viewer(const std::string& sizeTable) : install(installViewer(dir.file("viewer"), &sizeTable)) {}

    ProgramResult run(std::vector<std::string> arguments, const ProgramOptions& options = {}) const
    {
        // The program path goes in front, so tests pass the arguments alone.
        arguments.insert(arguments.begin(), install.program);
        return runProgram(arguments, options);
    }
};

PdfRecipe pagesOf(std::vector<PageSize> pages)
{
    PdfRecipe recipe;
    recipe.pages = std::move(pages);
    return recipe;
}

struct CensusCase {
    const char* name;
    std::string sizeTable;
    std::vector<PageSize> pages;
    // The note's lines after the first, with BASE for the source path less ".pdf".
    std::vector<std::string> lines;
};

// The table's bounds take the height first, then the width, in millimetres: A4 is 842 points or
// 297 mm high, within 290 to 300, and 595 points or 210 mm wide, within 205 to 215. Sizes without
// a listed row are labelled in inches, so 612 by 792 points becomes "8.50x11.00". In the "Sheet"
// case A4 fits the first row and Letter the second, yet both are told as one output with pages 1-2
// and 4. In the quotes case the note doubles each quote, while the file name has '_' in its place.
const CensusCase censusCases[] = {
    {"listed sizes, one never used",
     "SIZE;A4;290;300;205;215\nSIZE;A3;415;425;294;300\nSIZE;Letter;275;283;212;218\n",
     {a4, letter, a4, a4},
     {"\"A4\" = 3 Pages -> \"BASE_A4.pdf\" (pages 1, 3-4)", "\"Letter\" = 1 Pages -> \"BASE_Letter.pdf\" (pages 2)"}},
    {"new sizes, in the order of their first pages",
     "",
     {a3, a4, a4, a3, letter, a4},
     {"\"11.69x16.54\" = 2 Pages -> \"BASE_11.69x16.54.pdf\" (pages 1, 4)",
      "\"8.26x11.69\" = 3 Pages -> \"BASE_8.26x11.69.pdf\" (pages 2-3, 6)",
      "\"8.50x11.00\" = 1 Pages -> \"BASE_8.50x11.00.pdf\" (pages 5)"}},
    {"listed before new", "SIZE;A4;290;300;205;215\n", {letter, a4},
     {"\"A4\" = 1 Pages -> \"BASE_A4.pdf\" (pages 2)",
      "\"8.50x11.00\" = 1 Pages -> \"BASE_8.50x11.00.pdf\" (pages 1)"}},
    {"same-label rows are one output", "SIZE;Sheet;290;300;205;215\nSIZE;Sheet;270;290;210;220\n",
     {a4, letter, a3, a4},
     {"\"Sheet\" = 3 Pages -> \"BASE_Sheet.pdf\" (pages 1-2, 4)",
      "\"11.69x16.54\" = 1 Pages -> \"BASE_11.69x16.54.pdf\" (pages 3)"}},
    {"quotes in a label are doubled", "SIZE;Big \"B\";415;425;294;300\n", {a3},
     {"\"Big \"\"B\"\"\" = 1 Pages -> \"BASE_Big _B_.pdf\" (pages 1)"}},
    {"an empty document", "SIZE;A4;290;300;205;215\n", {}, {}},
};

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a folder name that happens to contain the
    // searched word is not replaced again. The searched word must not be empty, or it would be
    // found without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(Census, NoteLinesForEachCase)
{
    for (const CensusCase& row : censusCases) {
        SCOPED_TRACE(row.name);
        // A new viewer for each case, since the size table differs and the folder must start
        // without outputs.
        Viewer viewer(row.sizeTable);
        std::string source = viewer.dir.file("plan.pdf");
        writePdf(source, pagesOf(row.pages));
        ProgramResult result = viewer.run({"--census", source});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string expected =
            "Page sizes of \"" + source + "\": " + std::to_string(row.pages.size()) + " pages\n";
        for (const std::string& line : row.lines)
            expected += replaced(line, "BASE", viewer.dir.file("plan")) + "\n";
        // The whole text is compared, so the order of the classes counts and an unused listed size
        // must not appear. The empty document gives the first line alone.
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(listFolder(viewer.dir.path()), (std::vector<std::string>{"plan.pdf", "viewer"}))
            << "the census wrote a file";
    }
}

std::vector<int> pagesOfRanges(const nlohmann::json& ranges)
{
    std::vector<int> pages;
    for (const nlohmann::json& range : ranges) {
        // Both ends of a range belong to it: [[1, 2], [4, 4]] gives 1, 2, 4.
        for (int page = range.at(0).get<int>(); page <= range.at(1).get<int>(); ++page)
            pages.push_back(page);
    }
    return pages;
}

std::vector<nlohmann::json> jsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

// The census says which files a split writes and which pages each holds; the
// split then writes exactly those, and its classes are the census's classes.
TEST(Census, AgreesWithTheSplitClassByClass)
{
    // A3 and Letter pages fall into two different rows that share the label "Sheet", so pages 2, 3
    // and 7 must end up in one file.
    Viewer viewer("SIZE;A4;290;300;205;215\nSIZE;Sheet;415;425;294;300\nSIZE;Sheet;270;290;210;220\n");
    std::string source = viewer.dir.file("plan.pdf");
    // The size {1001, 501} lies one point from {1000, 500}. The test does not fix whether it joins
    // that class, only that the census and the split decide alike.
    writePdf(source, pagesOf({a4, letter, a3, {1000, 500}, a4, {1000, 500}, letter, {1001, 501}, a4}));
    ProgramResult census = viewer.run({"--census", "--json", source});
    ASSERT_EQ(census.exitCode, 0) << census.err;
    std::vector<nlohmann::json> objects = jsonLines(census.out);
    ASSERT_EQ(objects.size(), 1u) << census.out;
    const nlohmann::json& counted = objects[0];
    EXPECT_EQ(counted.at("source"), source);
    EXPECT_EQ(counted.at("totalPages"), 9);

    ProgramResult split = viewer.run({"--quiet", source});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    // Names known without the census: the source, the report and the viewer's folder. Each class
    // then adds its own output.
    std::vector<std::string> expectedFiles{"plan.pdf", "plan_split_report.txt", "viewer"};
    int pagesCounted = 0;
    for (const nlohmann::json& sizeClass : counted.at("classes")) {
        std::string output = sizeClass.at("output");
        SCOPED_TRACE(output);
        std::vector<int> pages = pagesOfRanges(sizeClass.at("pageRanges"));
        EXPECT_EQ(sizeClass.at("pages").get<size_t>(), pages.size());
        // The markers read back are compared in order, so the output must hold the foretold source
        // pages in their source order.
        EXPECT_EQ(readPdf(output).markers, pages);
        // The labels in this test have no character that becomes '_' in a file name, so they can
        // be joined into the path as they are.
        EXPECT_EQ(output, viewer.dir.file("plan_" + sizeClass.at("label").get<std::string>() + ".pdf"));
        // Drops the folder and the slash after it, as listFolder gives bare names.
        expectedFiles.push_back(output.substr(viewer.dir.path().size() + 1));
        pagesCounted += static_cast<int>(pages.size());
    }
    EXPECT_EQ(pagesCounted, 9);
    // Classes come in table order, not by name, so the list is sorted before it is compared with
    // the folder.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(listFolder(viewer.dir.path()), expectedFiles) << "the split wrote other files than the census told";
}

// One JSON object per file: first one for each file that the run refuses,
// then the others in the order given; a file that cannot be opened is said
// on stderr and gets an object with the note, and the exit status is 1.
TEST(Census, JsonPerFileFromRelativePaths)
{
    Viewer viewer("SIZE;A4;290;300;205;215\n");
    writePdf(viewer.dir.file("one.pdf"), pagesOf({a4, a4, letter, a4}));
    writePdf(viewer.dir.file("empty.pdf"), pagesOf({}));
    writeDamagedPdf(viewer.dir.file("damaged.pdf"));
    writePdf(viewer.dir.file("plan.pdf"), pagesOf({a4}));
    writePdf(viewer.dir.file("plan_A4.pdf"), pagesOf({a4}));
    ProgramOptions inFolder;
    inFolder.workingFolder = viewer.dir.path();
    ProgramResult result =
        viewer.run({"--census", "--json", "one.pdf", "damaged.pdf", "empty.pdf", "plan.pdf", "plan_A4.pdf"}, inFolder);
    EXPECT_EQ(result.exitCode, 1);
    std::string cannotOpen = "Cannot open " + viewer.dir.file("damaged.pdf") + ": file is damaged";
    std::string notSplitting =
        "Not splitting " + viewer.dir.file("plan.pdf") + ": its outputs could replace " + viewer.dir.file("plan_A4.pdf");
    EXPECT_NE(result.err.find(cannotOpen + "\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(notSplitting + "\n"), std::string::npos) << result.err;
    std::vector<nlohmann::json> objects = jsonLines(result.out);
    ASSERT_EQ(objects.size(), 5u) << result.out;

    EXPECT_EQ(objects[0], (nlohmann::json{{"source", viewer.dir.file("plan.pdf")}, {"error", notSplitting}}));
    nlohmann::json one = nlohmann::json::parse(R"({"source": "DIR/one.pdf", "totalPages": 4, "classes": [
        {"label": "A4", "pages": 3, "output": "DIR/one_A4.pdf", "pageRanges": [[1, 2], [4, 4]]},
        {"label": "8.50x11.00", "pages": 1, "output": "DIR/one_8.50x11.00.pdf", "pageRanges": [[3, 3]]}]})");
    one["source"] = viewer.dir.file("one.pdf");
    one["classes"][0]["output"] = viewer.dir.file("one_A4.pdf");
    one["classes"][1]["output"] = viewer.dir.file("one_8.50x11.00.pdf");
    EXPECT_EQ(objects[1], one);
    EXPECT_EQ(objects[2], (nlohmann::json{{"source", viewer.dir.file("damaged.pdf")}, {"error", cannotOpen}}));
    EXPECT_EQ(objects[3].at("source"), viewer.dir.file("empty.pdf"));
    EXPECT_EQ(objects[3].at("totalPages"), 0);
    EXPECT_TRUE(objects[3].at("classes").empty());
    EXPECT_EQ(objects[4].at("source"), viewer.dir.file("plan_A4.pdf"));
    EXPECT_EQ(objects[4].at("totalPages"), 1);
}

// Where python3 is found on the PATH; "" when it is not.
std::string python3Path()
{
    // getenv gives null when PATH is not set; the empty text then yields no folders and the search
    // finds nothing.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string program = folder + "/python3";
        // An empty PATH entry traditionally means the current folder; it is skipped, so a python3
        // lying there is not picked up.
        if (!folder.empty() && access(program.c_str(), X_OK) == 0)
            return program;
    }
    return "";
}

// A name that is not UTF-8 comes back byte for byte to a script that reads
// the JSON and encodes its texts as Python's "surrogateescape" does.
TEST(Census, JsonNamesGiveScriptsTheirExactBytes)
{
    std::string python = python3Path();
    if (python.empty())
        GTEST_SKIP() << "python3 is not on the PATH";
    Viewer viewer("SIZE;A4;290;300;205;215\n");
    // Latin-1, then a valid sequence, then one cut short.
    std::string name = "caf\xe9 \xe2\x82\xac \xe2\x82.pdf";
    writePdf(viewer.dir.file(name), pagesOf({a4}));
    ProgramResult census = viewer.run({"--census", "--json", viewer.dir.file(name)});
    ASSERT_EQ(census.exitCode, 0) << census.err;
    std::string jsonFile = viewer.dir.file("census.jsonl");
    writeFileBytes(jsonFile, census.out);
    // The script opens the file as strict UTF-8, so the JSON must not contain the raw bad bytes.
    // "surrogateescape" turns a lone surrogate back into its byte, U+DCE9 into E9, and
    // sys.stdout.buffer writes the bytes without another encoding step.
    ProgramResult decoded = runProgram(
        {python, "-c",
         "import json, sys\n"
         "census = json.loads(open(sys.argv[1], encoding='utf-8').read())\n"
         "for text in (census['source'], census['classes'][0]['output']):\n"
         "    sys.stdout.buffer.write(text.encode('utf-8', 'surrogateescape') + b'\\n')\n",
         jsonFile});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, viewer.dir.file(name) + "\n" + viewer.dir.file("caf\xe9 \xe2\x82\xac \xe2\x82_A4.pdf") + "\n");
}

// A census stops where a split would: when a page needs a class and all 200
// rows are in use.
TEST(Census, StopsLikeTheSplitWhenEveryRowIsInUse)
{
    Viewer viewer("");
    std::vector<PageSize> sizes;
    // The bound is inclusive: 201 different sizes, one more than the rows. With an empty size
    // table each needs a row of its own, so the last page finds none free.
    for (int i = 0; i <= 200; ++i)
        sizes.push_back({100.0 + 10 * i, 500});   // 3.5 tenths apart
    std::string source = viewer.dir.file("plan.pdf");
    writePdf(source, pagesOf(sizes));
    ProgramResult census = viewer.run({"--census", source});
    EXPECT_EQ(census.exitCode, 1);
    // The 200 pages classified before the stop must not show up as a partial census.
    EXPECT_EQ(census.out, "");
    EXPECT_NE(census.err.find(source + ": Too many page sizes, no room for another!\n"), std::string::npos)
        << census.err;
    // With exactly 200 sizes the table is full but no page is left without a row, so the same file
    // name now gives a complete census.
    sizes.pop_back();
    writePdf(source, pagesOf(sizes));
    census = viewer.run({"--census", source});
    EXPECT_EQ(census.exitCode, 0) << census.err;
}

// The census writes no report, so a base path too long for the report's name
// (254 characters with "_split_report.txt") is still counted; a split of it is not.
TEST(Census, CountsWhereASplitCouldNotNameItsReport)
{
    Viewer viewer("SIZE;A4;290;300;205;215\n");
    // The report's suffix has 17 characters, so a base of 237 just fits into 254 and one of 238 is
    // the first that does not. The folder's path and the slash are taken off to get the length of
    // the file name.
    std::string base = viewer.dir.file(std::string(254 - 17 + 1 - viewer.dir.path().size() - 1, 'f'));
    ASSERT_EQ(base.size(), 238u);
    std::string source = base + ".pdf";
    writePdf(source, pagesOf({a4, letter, a4}));
    ProgramResult census = viewer.run({"--census", source});
    EXPECT_EQ(census.exitCode, 0) << census.err;
    // The longer output name adds 15 characters to the base, 253 in all, and is still told in
    // full.
    EXPECT_EQ(census.out, "Page sizes of \"" + source + "\": 3 pages\n"
                          "\"A4\" = 2 Pages -> \"" + base + "_A4.pdf\" (pages 1, 3)\n"
                          "\"8.50x11.00\" = 1 Pages -> \"" + base + "_8.50x11.00.pdf\" (pages 2)\n");
    EXPECT_EQ(census.err, "");
    ProgramResult split = viewer.run({"--quiet", source});
    // The split checks the report's name before it takes any page, so it stops with this note
    // instead of leaving outputs without a report.
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_EQ(split.err, source + ": PDF filename is too long!\n");
}

TEST(Census, BadUsage)
{
    Viewer viewer("");
    // No file after --census, --json without --census, and an option that does not go with
    // --census. The expected status 2 sets bad usage apart from the 1 given for a file that
    // failed; plan.pdf does not even exist here.
    const std::vector<std::vector<std::string>> cases = {
        {"--census"}, {"--json", "plan.pdf"}, {"--census", "-i", "plan.pdf"}};
    for (const std::vector<std::string>& arguments : cases) {
        ProgramResult result = viewer.run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_EQ(result.out, "") << arguments.back();
    }
}

}  // namespace
