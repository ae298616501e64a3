// The whole program on real PDFs: tobrinel splits them, libqpdf reads the outputs.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/TaggedPdf.h"
#include "tests/support/ViewerInstall.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Kids are compared through std::vector's own ==, which comes back here for each element, so whole
// trees are compared, order included. These operators stand outside the unnamed namespace so that
// argument-dependent lookup finds them from inside the standard library and GoogleTest.
bool operator==(const Bookmark& a, const Bookmark& b)
{
    return a.title == b.title && a.page == b.page && a.kids == b.kids;
}
// Lets a failed comparison print the tree instead of raw bytes. A heading with one kid prints as
// {Part 1 -> 0 {Intro -> 1}}.
std::ostream& operator<<(std::ostream& out, const Bookmark& b)
{
    out << "{" << b.title << " -> " << b.page;
    for (const Bookmark& kid : b.kids)
        out << " " << kid;
    return out << "}";
}
// Direction counts: a link from page 1 to page 3 is not equal to one from 3 to 1.
bool operator==(const PageLink& a, const PageLink& b) { return a.from == b.from && a.to == b.to; }
std::ostream& operator<<(std::ostream& out, const PageLink& l) { return out << l.from << "->" << l.to; }
bool operator==(const FormField& a, const FormField& b) { return a.name == b.name && a.page == b.page; }
std::ostream& operator<<(std::ostream& out, const FormField& f) { return out << f.name << "@" << f.page; }

namespace {

// Width and height in points, 72 to the inch. The expected file names follow from that: 595/72 by
// 842/72 is 8.26x11.69, 612 by 792 is 8.50x11.00, and 842 by 1191 is 11.69x16.54.
const PageSize a4{595, 842};
const PageSize letter{612, 792};
const PageSize a3{842, 1191};

// Only the page sizes are set; tests that need boxes, bookmarks or fields change the returned
// recipe before writing it.
PdfRecipe pagesOf(std::vector<PageSize> pages)
{
    PdfRecipe recipe;
    recipe.pages = std::move(pages);
    return recipe;
}

// Tests run with this table expect outputs named after their size in inches, since no label is
// listed for them.
const std::string emptyTable = "";
// After the label come the lowest and highest height, then the lowest and highest width, in
// millimetres. A4 is 297 by 210, which falls within 290 to 300 and 205 to 215.
const std::string listedA4 = "SIZE;A4;290;300;205;215\r\n";

// One test's folder, with its own installed viewer so that each test can choose the size table,
// and the result of the latest run. The folder must stay declared before the viewer, whose
// initialiser installs into it.
struct Split {
    TempDir dir;
    ViewerInstall viewer;
    ProgramResult result;

    // Takes a pointer so that null can mean no size-table file at all, which is a different case
    // from a file that lists nothing.
    explicit Split(const std::string* sizeTable = &emptyTable) : viewer(installViewer(dir.file("viewer"), sizeTable)) {}

    std::string pdf(const std::string& name) const { return dir.file(name); }

    // The result is kept in the member as well as returned, so a check on the exit code can print
    // split.result.err in its message. The next run overwrites it, and references returned earlier
    // then show the new result.
    const ProgramResult& run(const std::vector<std::string>& arguments, const ProgramOptions& options = {})
    {
        std::vector<std::string> argv{viewer.program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        result = runProgram(argv, options);
        return result;
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names = listFolder(dir.path());
        // The installed viewer lives in the same folder and is left out, so that tests list just
        // the sources and what the runs left.
        names.erase(std::remove(names.begin(), names.end(), "viewer"), names.end());
        return names;
    }
};

// Builds the whole report, CR LF line ends included, so the tests compare it byte for byte. With
// no lines it stops after the rule below "Split to file(s)".
std::string reportText(const std::string& source, int total, const std::vector<std::string>& lines)
{
    std::string text = "Tobrinel v1.02\r\n-------------------------\r\n\r\n"
                       "PDF Filename          : " + source + "\r\n"
                       "Total Pages           : " + std::to_string(total) + "\r\n"
                       "\r\nSplit to file(s)\r\n----------------\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Markers are the source page numbers that the fixture's pages carry: {1, 3} means that the output
// has exactly two pages, source page 1 and then source page 3.
void expectPages(const std::string& path, const std::vector<int>& markers)
{
    PdfContents contents = readPdf(path);
    EXPECT_EQ(contents.markers, markers) << path;
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is not reached on an empty list.
    EXPECT_TRUE(contents.problems.empty()) << path << ": " << contents.problems.front();
    EXPECT_EQ(qpdfCheck(path), 0) << path;
}

TEST(SplitEndToEnd, MadeClassesInOrderOfFirstPages)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), pagesOf({a4, letter, a4}));
    // Read before the run, to prove afterwards that splitting leaves the source's bytes alone.
    std::string source = readFileBytes(split.pdf("plan.pdf"));
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;

    EXPECT_EQ(split.files(), (std::vector<std::string>{"plan.pdf", "plan_8.26x11.69.pdf", "plan_8.50x11.00.pdf",
                                                       "plan_split_report.txt"}));
    expectPages(split.pdf("plan_8.26x11.69.pdf"), {1, 3});
    expectPages(split.pdf("plan_8.50x11.00.pdf"), {2});
    // The output keeps the box in the source's points; the rounded inches are used just for the
    // name.
    EXPECT_EQ(readPdf(split.pdf("plan_8.26x11.69.pdf")).boxes[0], (std::vector<double>{0, 0, 595, 842}));
    EXPECT_EQ(readFileBytes(split.pdf("plan_split_report.txt")),
              reportText(split.pdf("plan.pdf"), 3,
                         {split.pdf("plan_8.26x11.69.pdf") + " = 2 Pages", split.pdf("plan_8.50x11.00.pdf") + " = 1 Pages"}));
    EXPECT_EQ(readFileBytes(split.pdf("plan.pdf")), source) << "the source was changed";
    // Cuts at the last ", ", which stands before the elapsed time, so what is compared does not
    // depend on how long the run took.
    EXPECT_EQ(split.result.err.substr(0, split.result.err.rfind(", ")),
              "Done!, Do you wish to open report now ? no\nsplit " + split.pdf("plan.pdf") + ": 2 outputs, 3 pages")
        << "the question and the plain line, up to its time";
}

TEST(SplitEndToEnd, ListedClassComesFirst)
{
    Split split(&listedA4);
    // Letter is the first page, yet the report must name A4 first: a class from the size table
    // goes before one made during the run.
    writePdf(split.pdf("plan.pdf"), pagesOf({letter, a4, a4}));
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    expectPages(split.pdf("plan_A4.pdf"), {2, 3});
    expectPages(split.pdf("plan_8.50x11.00.pdf"), {1});
    EXPECT_EQ(readFileBytes(split.pdf("plan_split_report.txt")),
              reportText(split.pdf("plan.pdf"), 3,
                         {split.pdf("plan_A4.pdf") + " = 2 Pages", split.pdf("plan_8.50x11.00.pdf") + " = 1 Pages"}));
}

TEST(SplitEndToEnd, RowsWithTheSameLabelShareOneOutput)
{
    // A4, 297 by 210 millimetres, fits the first row and Letter, 279 by 216, the second. Both rows
    // are called Sheet, so pages 1 to 3 go to one file with one report line. A3 fits neither and
    // gets a class of its own.
    std::string table = "SIZE;Sheet;290;300;205;215\nSIZE;Sheet;270;290;210;220\n";
    Split split(&table);
    writePdf(split.pdf("plan.pdf"), pagesOf({a4, letter, a4, a3}));
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    expectPages(split.pdf("plan_Sheet.pdf"), {1, 2, 3});
    expectPages(split.pdf("plan_11.69x16.54.pdf"), {4});
    EXPECT_EQ(readFileBytes(split.pdf("plan_split_report.txt")),
              reportText(split.pdf("plan.pdf"), 4,
                         {split.pdf("plan_Sheet.pdf") + " = 3 Pages", split.pdf("plan_11.69x16.54.pdf") + " = 1 Pages"}));
}

// "@x" in text stands for the path of file x in the test's folder.
std::string withPaths(const Split& split, std::string text)
{
    // A name ends at a blank, a colon or a line end, or with the text, where substr and replace
    // stop by themselves. In "@plan_ A4 .pdf" only "plan_" is taken as the name, and the rest,
    // left in place, still completes the path. The search starts over each time, so the folder's
    // path must not contain an "@".
    for (size_t at; (at = text.find('@')) != std::string::npos;) {
        size_t end = text.find_first_of(" :\n", at);
        std::string name = text.substr(at + 1, end - at - 1);
        text.replace(at, end - at, split.pdf(name));
    }
    return text;
}

// One size table and what the run over plan.pdf must leave behind: the files, the report, the exit
// code and the notes.
struct TableLineCase {
    const char* name;
    const std::string* sizeTable;   // null: no size-table file
    // Runs after plan.pdf is written and before the command starts.
    std::function<void(Split&)> prepare;
    std::vector<std::string> files;   // beside the source, the source first
    std::vector<std::string> reportLines;   // empty: the report is not written
    int exitCode;
    std::string err;   // "@x" stands for the path of file x in the test's folder
};

// plan.pdf holds A4, Letter, A4; each size table is one line ended by CR LF.
TEST(SplitEndToEnd, SizeTableLinesAsTheyAreWritten)
{
    // The A4 pages measure about 297.04 by 209.9 millimetres, inside 294 to 298 and 207 to 211.
    // The variants below spoil one detail of the row each, and the resulting file names tell
    // whether the row was still taken.
    const std::string pointFive = "SIZE;A4;294.5;298;207;211\r\n";
    const std::string unit = "SIZE;A4;294mm;298;207;211\r\n";
    // With 0 as the lower bound, the range 0 to 298 still holds the A4 height, so the row lists A4
    // as before.
    const std::string noDigits = "SIZE;A4;x;298;207;211\r\n";
    const std::string leadingBlank = " SIZE;A4;294;298;207;211\r\n";
    const std::string blankLabel = "SIZE; A4 ;294;298;207;211\r\n";
    const std::string listed = "SIZE;A4;294;298;207;211\r\n";
    // In name order, as files() gives them, with the source first and the report last; the loop
    // over the outputs below relies on those two places.
    const std::vector<std::string> a4Listed{"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"};
    const std::vector<std::string> noneListed{"plan.pdf", "plan_8.26x11.69.pdf", "plan_8.50x11.00.pdf",
                                              "plan_split_report.txt"};
    // Report order, not name order: the listed class goes before the one made during the run.
    const std::vector<std::string> a4Lines{"@plan_A4.pdf = 2 Pages", "@plan_8.50x11.00.pdf = 1 Pages"};
    const std::vector<std::string> madeLines{"@plan_8.26x11.69.pdf = 2 Pages", "@plan_8.50x11.00.pdf = 1 Pages"};
    auto nothing = [](Split&) {};
    const TableLineCase cases[] = {
        {"a decimal point: 294.5 reads as 294", &pointFive, nothing, a4Listed, a4Lines, 0, ""},
        {"a unit after the digits", &unit, nothing, a4Listed, a4Lines, 0, ""},
        {"no leading digits read as 0", &noDigits, nothing, a4Listed, a4Lines, 0, ""},
        {"a first field that begins with a blank is no size line", &leadingBlank, nothing, noneListed, madeLines, 0,
         ""},
        {"the label taken whole, blanks included", &blankLabel, nothing,
         {"plan.pdf", "plan_ A4 .pdf", "plan_8.50x11.00.pdf", "plan_split_report.txt"},
         {"@plan_ A4 .pdf = 2 Pages", "@plan_8.50x11.00.pdf = 1 Pages"}, 0, ""},
        {"no size-table file: nothing said", nullptr, nothing, noneListed, madeLines, 0, ""},
        {"a read-only old report is not replaced, and the run's outputs do not land", &listed,
         [](Split& split) {
             // Of this source, so the split may replace it but for its mode.
             writeFileBytes(split.pdf("plan_split_report.txt"), reportText(split.pdf("plan.pdf"), 0, {}));
             // The old report states 0 pages and no outputs, so finding that same text afterwards
             // proves that it was not touched.
             std::filesystem::permissions(split.pdf("plan_split_report.txt"), std::filesystem::perms::owner_read |
                                                                                   std::filesystem::perms::group_read |
                                                                                   std::filesystem::perms::others_read);
         },
         {"plan.pdf", "plan_split_report.txt"}, {}, 1, "@plan.pdf: Can't open report file @plan_split_report.txt: Permission denied\n"},
    };
    for (const TableLineCase& c : cases) {
        // A new folder and viewer for each case, so no output or table carries over to the next.
        Split split(c.sizeTable);
        writePdf(split.pdf("plan.pdf"), pagesOf({a4, letter, a4}));
        c.prepare(split);
        // With --quiet the question and the summary line are gone, so stderr can be compared as a
        // whole with the expected notes.
        EXPECT_EQ(split.run({"--quiet", split.pdf("plan.pdf")}).exitCode, c.exitCode) << c.name << ": " << split.result.err;
        EXPECT_EQ(split.result.err, withPaths(split, c.err)) << c.name;
        EXPECT_EQ(split.files(), c.files) << c.name;
        // Skips the source at the front and the report at the end. In the read-only case the list
        // has just those two, and the loop does not run. The Letter output must hold page 2, any
        // other output the two A4 pages.
        for (size_t output = 1; output + 1 < c.files.size(); ++output)
            expectPages(split.pdf(c.files[output]),
                        c.files[output] == "plan_8.50x11.00.pdf" ? std::vector<int>{2} : std::vector<int>{1, 3});
        std::vector<std::string> lines;
        for (const std::string& line : c.reportLines)
            lines.push_back(withPaths(split, line));
        // Without report lines the expected text is the old report of 0 pages that the case
        // prepared; otherwise it is a new one for all 3 pages.
        std::string expected = reportText(split.pdf("plan.pdf"), c.reportLines.empty() ? 0 : 3, lines);
        EXPECT_EQ(readFileBytes(split.pdf("plan_split_report.txt")), expected) << c.name;
    }
}

TEST(SplitEndToEnd, LabelsThatAreNotFileNamesStayBesideTheSource)
{
    // The label would lead to the parent folder if used as it stands. The slash becomes an
    // underscore, which gives plan_.._A4.pdf in the source's own folder.
    std::string table = "SIZE;../A4;290;300;205;215\n";
    Split split(&table);
    writePdf(split.pdf("plan.pdf"), pagesOf({a4}));
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    expectPages(split.pdf("plan_.._A4.pdf"), {1});
}

// No pages is not an error: the exit code is 0, no output is made, and a report with a total of 0
// is still written.
TEST(SplitEndToEnd, DocumentWithoutPages)
{
    Split split;
    writePdf(split.pdf("empty.pdf"), pagesOf({}));
    ASSERT_EQ(split.run({split.pdf("empty.pdf")}).exitCode, 0) << split.result.err;
    EXPECT_EQ(split.files(), (std::vector<std::string>{"empty.pdf", "empty_split_report.txt"}));
    EXPECT_EQ(readFileBytes(split.pdf("empty_split_report.txt")), reportText(split.pdf("empty.pdf"), 0, {}));
}

TEST(SplitEndToEnd, InheritedBoxesAndWrongPageCounts)
{
    Split split;
    PdfRecipe recipe = pagesOf({a4, a4, letter, a4, letter});
    // The pages take their box from a parent in the page tree. That parent does not come along
    // with a copied page, so an output page has to end up with a box that can still be read.
    recipe.inheritBox = true;
    // The page tree states false counts, so pages must be found by walking the tree; the markers
    // show that none is lost or taken twice.
    recipe.wrongCounts = true;
    writePdf(split.pdf("plan.pdf"), recipe);
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    expectPages(split.pdf("plan_8.26x11.69.pdf"), {1, 2, 4});
    expectPages(split.pdf("plan_8.50x11.00.pdf"), {3, 5});
    // Index 1 is the output's second page, source page 2, so the inherited box is checked beyond
    // the first page.
    EXPECT_EQ(readPdf(split.pdf("plan_8.26x11.69.pdf")).boxes[1], (std::vector<double>{0, 0, 595, 842}));
}

// Part 1 ─ Intro (p1, A4), Letter one (p2, Letter); Appendix (p3, A4) ─ Table (p4, Letter)
PdfRecipe bookmarkedPlan()
{
    PdfRecipe recipe = pagesOf({a4, letter, a4, letter});
    // Page 0 marks a bookmark without a target, as "Part 1" has here. Kids of both sizes lie under
    // each heading, so every output has to drop some of them.
    recipe.outline = {{"Part 1", 0, {{"Intro", 1, {}}, {"Letter one", 2, {}}}}, {"Appendix", 3, {{"Table", 4, {}}}}};
    // From page, to page. The first three links stay within one paper size; the last, from page 1
    // to page 2, crosses from A4 to Letter.
    recipe.links = {{1, 3}, {3, 1}, {2, 4}, {1, 2}};
    recipe.fieldPages = {2};
    return recipe;
}

TEST(SplitEndToEnd, EachOutputKeepsTheBookmarksOfItsPages)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), bookmarkedPlan());
    ASSERT_EQ(split.run({"-b", split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    PdfContents a4Pages = readPdf(split.pdf("plan_8.26x11.69.pdf"));
    // "Letter one" and "Table" lead to Letter pages and are dropped. "Part 1" has no target of its
    // own and stays because "Intro" is below it.
    std::vector<Bookmark> a4Outline{{"Part 1", 0, {{"Intro", 1, {}}}}, {"Appendix", 3, {}}};
    EXPECT_EQ(a4Pages.outline, a4Outline);
    PdfContents letterPages = readPdf(split.pdf("plan_8.50x11.00.pdf"));
    // "Appendix" leads to page 3, which is not in this output, but "Table" below it leads to page
    // 4, which is. The heading therefore stays and its target becomes 0.
    std::vector<Bookmark> letterOutline{{"Part 1", 0, {{"Letter one", 2, {}}}}, {"Appendix", 0, {{"Table", 4, {}}}}};
    EXPECT_EQ(letterPages.outline, letterOutline);
    EXPECT_TRUE(a4Pages.problems.empty() && letterPages.problems.empty());
}

TEST(SplitEndToEnd, WithoutKeepBookmarksNoOutlineButLinksAndFieldsWork)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), bookmarkedPlan());
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    PdfContents a4Pages = readPdf(split.pdf("plan_8.26x11.69.pdf"));
    EXPECT_TRUE(a4Pages.outline.empty());
    // Links to pages of the same output work whatever the order; others lead nowhere.
    EXPECT_EQ(a4Pages.links, (std::vector<PageLink>{{1, 3}, {1, 0}, {3, 1}}));
    PdfContents letterPages = readPdf(split.pdf("plan_8.50x11.00.pdf"));
    EXPECT_EQ(letterPages.links, (std::vector<PageLink>{{2, 4}}));
    EXPECT_EQ(letterPages.fields, (std::vector<FormField>{{"field2", 2}}));
    EXPECT_TRUE(letterPages.problems.empty()) << letterPages.problems.front();
}

TEST(SplitEndToEnd, RelativeFileIsReportedByItsFullPath)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), pagesOf({a4}));
    ProgramOptions inFolder;
    // The command starts in the test's folder and gets a bare file name, yet the report must hold
    // the full path.
    inFolder.workingFolder = split.dir.path();
    ASSERT_EQ(split.run({"plan.pdf"}, inFolder).exitCode, 0) << split.result.err;
    EXPECT_EQ(readFileBytes(split.pdf("plan_split_report.txt")),
              reportText(split.pdf("plan.pdf"), 1, {split.pdf("plan_8.26x11.69.pdf") + " = 1 Pages"}));
}

TEST(SplitEndToEnd, SeveralFilesAndTheExitStatus)
{
    Split split;
    writePdf(split.pdf("a.pdf"), pagesOf({a4}));
    // The damaged file stands in the middle, so both the file before it and the one after it must
    // come out whole.
    writeDamagedPdf(split.pdf("b.pdf"));
    writePdf(split.pdf("c.pdf"), pagesOf({letter}));
    EXPECT_EQ(split.run({split.pdf("a.pdf"), split.pdf("b.pdf"), split.pdf("c.pdf")}).exitCode, 1);
    // b.pdf has neither outputs nor a report beside it: a file that cannot be opened leaves no
    // trace.
    EXPECT_EQ(split.files(), (std::vector<std::string>{"a.pdf", "a_8.26x11.69.pdf", "a_split_report.txt", "b.pdf",
                                                       "c.pdf", "c_8.50x11.00.pdf", "c_split_report.txt"}));
    EXPECT_NE(split.result.err.find("b.pdf"), std::string::npos) << split.result.err;
}

// One kind of unreadable file: how to write it and the reason that the note must give.
struct RefusedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* message;   // what the note says after "Cannot open PATH: "
};

// Each named by the note for what it is: a PDF cut short is damaged, a text
// file (or nothing) that never was a PDF is not a PDF file.
TEST(SplitEndToEnd, FilesThatCannotBeReadAreRefusedClearly)
{
    const RefusedCase cases[] = {
        {"damaged", writeDamagedPdf, "file is damaged"},
        {"text", [](const std::string& path) { writeFileBytes(path, "Minutes of the meeting\n"); }, "not a PDF file"},
        {"empty", [](const std::string& path) { writeFileBytes(path, ""); }, "not a PDF file"},
        // The header where readers look for it, in the first 1024 bytes, and nothing after it.
        {"header after 1000 bytes", [](const std::string& path) { writeFileBytes(path, std::string(1000, ' ') + "%PDF-1.7\n"); },
         "file is damaged"},
        {"needs a password",
         [](const std::string& path) {
             // With a user password set, the file cannot be opened without it. An owner password
             // alone does not stop opening, as the test for encrypted files further down shows.
             PdfRecipe recipe = pagesOf({a4, letter});
             recipe.userPassword = "secret";
             recipe.ownerPassword = "owner";
             writePdf(path, recipe);
         },
         "needs a password"},
    };
    for (const RefusedCase& c : cases) {
        Split split;
        c.make(split.pdf("plan.pdf"));
        EXPECT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 1) << c.name;
        // The path is part of what is searched for, so a right reason given for another file would
        // not pass.
        std::string note = "Cannot open " + split.pdf("plan.pdf") + ": " + c.message;
        EXPECT_NE(split.result.err.find(note), std::string::npos) << c.name << ": " << split.result.err;
        // Only the source remains: not even a report is written for a file that was refused.
        EXPECT_EQ(split.files(), std::vector<std::string>{"plan.pdf"}) << c.name;
    }
}

TEST(SplitEndToEnd, EncryptedWithoutUserPasswordSplits)
{
    Split split;
    PdfRecipe recipe = pagesOf({a4, letter});
    // Only the owner password is set, so readers open the file without asking, and it must split
    // like a plain one.
    recipe.ownerPassword = "owner";
    writePdf(split.pdf("plan.pdf"), recipe);
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    expectPages(split.pdf("plan_8.26x11.69.pdf"), {1});
    expectPages(split.pdf("plan_8.50x11.00.pdf"), {2});
}

TEST(SplitEndToEnd, FailedSaveLeavesNoPartialFile)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), pagesOf({a4, letter}));
    // A folder where the second output would go: its save cannot land, and
    // the first output, saved already, does not land either.
    std::filesystem::create_directory(split.pdf("plan_8.50x11.00.pdf"));
    EXPECT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 1);
    // The report is absent as well: a run that fails at one output keeps nothing of what it had
    // made so far.
    EXPECT_EQ(split.files(), (std::vector<std::string>{"plan.pdf", "plan_8.50x11.00.pdf"}));
    // The folder standing in the way must not be replaced or removed when the failed run is
    // cleaned up.
    EXPECT_TRUE(std::filesystem::is_directory(split.pdf("plan_8.50x11.00.pdf")));
}

TEST(SplitEndToEnd, FullDiskLeavesNoPartialFile)
{
    Split split;
    // So many pages that the output outgrows the limit set below, which makes the write fail part
    // of the way through.
    std::vector<PageSize> pages(300, a4);
    writePdf(split.pdf("plan.pdf"), pagesOf(pages));
    ProgramOptions smallDisk;
    // The limit goes with the options of the run, so it holds for the command and not for this
    // process, which has written the source already.
    smallDisk.fileSizeLimit = 16 * 1024;
    EXPECT_EQ(split.run({split.pdf("plan.pdf")}, smallDisk).exitCode, 1);
    // Neither the cut output nor any temporary file may be left beside the source.
    EXPECT_EQ(split.files(), std::vector<std::string>{"plan.pdf"});
    EXPECT_FALSE(split.result.err.empty());
}

// One limit on path lengths: how long the source's path is, the size table in use and the message
// expected.
struct LimitCase {
    const char* name;
    size_t pathLength;   // of the source, ".pdf" included
    std::string sizeTable;
    const char* message;
};

// Folders that bring the source's full path to a chosen length.
std::string pathOfLength(const std::string& folder, size_t length)
{
    // Each round adds a slash and 99 letters while more than 105 characters are still to fill.
    // From a folder of 30 characters to a length of 256, two rounds give 230, and "/", 21 letters
    // and ".pdf" fill the last 26. At least 6 characters remain after a round, so the name has a
    // letter. The folder must be shorter than the length by at least that much, since the
    // arithmetic is unsigned.
    std::string path = folder;
    while (length - path.size() > 100 + 1 + 4) {
        path += "/" + std::string(99, 'd');
        std::filesystem::create_directory(path);
    }
    return path + "/" + std::string(length - path.size() - 1 - 4, 'f') + ".pdf";
}

TEST(SplitEndToEnd, PathsThatDoNotFitStopTheRunCleanly)
{
    // The report's name adds 17 characters to the base, an output's 5 and its label.
    const LimitCase cases[] = {
        {"source path over 255 characters", 256, "", "PDF filename is too long!"},
        {"report name over 254 characters", 255 - 17 + 4, "", "PDF filename is too long!"},
        {"output name over 255 characters", 254 - 17 + 4, "SIZE;A4 with a label of thirty chars;290;300;205;215\n",
         "Output filename is too long!"},
    };
    for (const LimitCase& c : cases) {
        Split split(&c.sizeTable);
        std::string source = pathOfLength(split.dir.path(), c.pathLength);
        writePdf(source, pagesOf({a4}));
        EXPECT_EQ(split.run({source}).exitCode, 1) << c.name;
        EXPECT_NE(split.result.err.find(c.message), std::string::npos) << c.name << ": " << split.result.err;
        std::string folder = std::filesystem::path(source).parent_path().string();
        // Only the source is in its folder, so the run stopped before it left an output or a
        // report there.
        EXPECT_EQ(listFolder(folder).size(), 1u) << c.name;
    }
}

TEST(SplitEndToEnd, MoreSizesThanTheTableHolds)
{
    Split split;
    std::vector<PageSize> pages;
    // The widths run from 100 to 2100 points. The table has room for 200 classes, so the last page
    // is one size too many, and the whole file fails without any output.
    for (int i = 0; i < 201; ++i)
        pages.push_back({100.0 + 10 * i, 100});  // over three tenths apart: a class each
    writePdf(split.pdf("sizes.pdf"), pagesOf(pages));
    EXPECT_EQ(split.run({split.pdf("sizes.pdf")}).exitCode, 1);
    EXPECT_NE(split.result.err.find("Too many page sizes"), std::string::npos) << split.result.err;
    EXPECT_EQ(split.files(), std::vector<std::string>{"sizes.pdf"});
}

// Sizes over three tenths apart, a class each, starting from the first page's width.
std::vector<PageSize> distinctSizes(double firstWidth, int count)
{
    std::vector<PageSize> pages;
    // 120 pages from 600 end at 1790 points and 120 from 2000 end at 3190, so two such files share
    // no size.
    for (int i = 0; i < count; ++i)
        pages.push_back({firstWidth + 10 * i, 842});
    return pages;
}

// The two files together need 120 and 121 classes, more than the 200 that fit, so the second
// succeeds only if the classes made for the first are gone by then.
TEST(SplitEndToEnd, ClassesMadeByARunBelongToThatRun)
{
    const std::string* tables[] = {nullptr, &emptyTable};
    for (const std::string* table : tables) {
        const char* name = table == nullptr ? "no size table" : "empty size table";
        Split split(table);
        // 600 and 601 points lie within one tenth: g2 alone makes its own class.
        writePdf(split.pdf("g1.pdf"), pagesOf(distinctSizes(600, 120)));
        // These sizes lie far from those of g1, so only the 601 point page added in front could
        // fall into a class left over from it.
        std::vector<PageSize> g2 = distinctSizes(2000, 120);
        g2.insert(g2.begin(), {601, 842});
        writePdf(split.pdf("g2.pdf"), pagesOf(g2));
        EXPECT_EQ(split.run({split.pdf("g1.pdf"), split.pdf("g2.pdf")}).exitCode, 0) << name << ": " << split.result.err;
        std::vector<std::string> files = split.files();
        // 601/72 gives 8.35 and 600/72 gives 8.33. A file named 8.33 for g2 would mean that its
        // first page had joined the class made for g1.
        EXPECT_TRUE(std::count(files.begin(), files.end(), "g2_8.35x11.69.pdf")) << name;
        EXPECT_FALSE(std::count(files.begin(), files.end(), "g2_8.33x11.69.pdf")) << name;
        // The two sources, 120 outputs and a report for g1, 121 outputs and a report for g2.
        EXPECT_EQ(files.size(), 2u + 120 + 1 + 121 + 1) << name;
    }
}

TEST(SplitEndToEnd, AFileTheLibraryFailsToCopyLeavesTheNextFileSplit)
{
    // Found by fuzzing: damaged form fields that the library fails to copy,
    // after which freeing the output document crashed the next opening.
    const std::string failing =
        readFileBytes(std::string(TOBRINEL_SOURCE_DIR) + "/fuzz/regressions/split/form-fields-the-library-fails-to-copy.pdf");
    Split split;
    // The failing file goes first, so that b.pdf is opened in the same process after the failed
    // copy has been cleaned up.
    writeFileBytes(split.pdf("a.pdf"), failing);
    writePdf(split.pdf("b.pdf"), pagesOf({a4}));
    EXPECT_EQ(split.run({split.pdf("a.pdf"), split.pdf("b.pdf")}).exitCode, 1) << split.result.err;
    // The exit code is 1 because of a.pdf; this report shows that b.pdf was split all the same.
    EXPECT_TRUE(fileExists(split.pdf("b_split_report.txt"))) << split.result.err;
    EXPECT_NE(split.result.err.find(split.pdf("a.pdf") + ": "), std::string::npos) << split.result.err;
}

// A PDF whose page lists a null among its /Annots.
void writeNullAnnotsPdf(const std::string& path)
{
    writePdf(path, pagesOf({a4}));
    editPdf(path, [](QPDF& pdf) {
        QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        // The page's annotation list then has one entry that is no annotation, which code going
        // through the list has to step over without a complaint.
        annots.appendItem(QPDFObjectHandle::newNull());
        page.replaceKey("/Annots", annots);
    });
}

// One command line with the exact notes and exit code it must give. Here `prepare` writes the
// sources too, unlike in the size-table cases.
struct NoteCase {
    const char* name;
    const std::string* sizeTable;
    std::vector<std::string> arguments;   // "@x" stands for the path of file x in the test's folder
    std::function<void(Split&)> prepare;
    // Lets a case change the surroundings of the run, such as the search path for programs.
    ProgramOptions options;
    int exitCode;
    // What stderr holds, "@x" standing for paths as in arguments.
    std::string err;
};


TEST(SplitEndToEnd, NotesNameTheirFileAndTheExitStatusTells)
{
    // Without the file's name in front: each case adds the path of the file that the note belongs
    // to.
    const std::string noBoxNote = "Page 2 has no usable media box; measured as 8.50x11.00, the size readers show\n";
    // The first class holds A4, and one line more than the table has room for follows.
    std::string full;
    // Counts from 0 to 200, which makes 201 lines for a table of 200. The rows after the first ask
    // for sheets of a few millimetres, which no page here has.
    for (int i = 0; i <= 200; ++i)
        full += "SIZE;C" + std::to_string(i) + (i == 0 ? ";290;300;205;215\r\n" : ";1;2;3;4\r\n");
    auto a4Files = [](Split& split) {
        writePdf(split.pdf("a.pdf"), pagesOf({a4}));
        writePdf(split.pdf("b.pdf"), pagesOf({a4}));
    };
    // b.pdf and c.pdf share one recipe, so the same note is due twice, each time under its own
    // file.
    auto noBoxes = [](Split& split) {
        writePdf(split.pdf("a.pdf"), pagesOf({a4}));
        PdfRecipe noBox = pagesOf({a4, letter});
        noBox.rawBoxes = {{2, ""}};
        writePdf(split.pdf("b.pdf"), noBox);
        writePdf(split.pdf("c.pdf"), noBox);
    };
    ProgramOptions noOpener;
    // With this search path no xdg-open can be found, whatever is installed on the machine that
    // runs the tests.
    noOpener.environment = {"PATH=/nonexistent"};
    const NoteCase cases[] = {
        {"size table cut at capacity: said once", &full, {"@a.pdf", "@b.pdf"}, a4Files, {}, 0,
         "@a.pdf: The table holds 200 classes: 1 size lines from line 201 on were not read\n"},
        {"unusable media boxes, each under its file", &emptyTable, {"@a.pdf", "@b.pdf", "@c.pdf"}, noBoxes, {}, 0,
         "@b.pdf: " + noBoxNote + "@c.pdf: " + noBoxNote},
        {"report cannot be written: path and reason", &emptyTable, {"@a.pdf"},
         [](Split& split) {
             writePdf(split.pdf("a.pdf"), pagesOf({a4}));
             // A folder in the report's place makes opening it for writing fail, and the system's
             // reason must reach the note.
             std::filesystem::create_directory(split.pdf("a_split_report.txt"));
         },
         {}, 1, "@a.pdf: Can't open report file @a_split_report.txt: Is a directory\n"},
        {"null annotations: no warning of the library", &emptyTable, {"@a.pdf"},
         [](Split& split) { writeNullAnnotsPdf(split.pdf("a.pdf")); }, {}, 0, ""},
        {"no opener for the report: where it is", &emptyTable, {"--open-report", "@a.pdf"}, a4Files, noOpener, 0,
         "Could not open @a_split_report.txt: no program to open it (xdg-open is not installed)\n"},
    };
    for (const NoteCase& c : cases) {
        Split split(c.sizeTable);
        c.prepare(split);
        // Quiet: the notes alone.
        std::vector<std::string> arguments{"--quiet"};
        for (const std::string& argument : c.arguments)
            arguments.push_back(withPaths(split, argument));
        EXPECT_EQ(split.run(arguments, c.options).exitCode, c.exitCode) << c.name << ": " << split.result.err;
        // All of stderr is compared, not a part of it, so an additional line, a library warning
        // included, fails the case.
        EXPECT_EQ(split.result.err, withPaths(split, c.err)) << c.name;
    }
}

// ---- Outputs that look and behave as the source

// Sheets i, ii, A-101 to A-103: A4, Letter, A4, Letter drawn at twice the
// size through its user unit, A4. Every page has a band in a layer that is
// off; page 4 also draws in a locked layer of its own.
PdfRecipe sheetSet()
{
    PdfRecipe recipe = pagesOf({a4, letter, a4, letter, a4});
    // Page 4 has the numbers of a Letter page, but a unit of 2 doubles them: 612*2/72 by 792*2/72
    // is 17.00x22.00, so it gets a class of its own.
    recipe.userUnits[4] = 2;
    recipe.layers = true;
    recipe.ownLayerPages = {4};
    // The page labels count from index 0: small roman numerals for the first two pages, then "A-"
    // with numbers from 101. That gives i, ii, A-101, A-102 and A-103.
    recipe.catalog = {{"/Lang", "(de-CH)"},
                      {"/PageLabels", "<< /Nums [0 << /S /r >> 2 << /P (A-) /S /D /St 101 >>] >>"},
                      {"/ViewerPreferences", "<< /DisplayDocTitle true /PrintPageRange [0 1] >>"},
                      {"/MarkInfo", "<< /Marked true >>"}};
    recipe.info = {{"/Title", "(Sheet set)"}, {"/Author", "(Drawing office)"}, {"/CreationDate", "(D:20240102030405Z)"}};
    recipe.outputIntent = true;
    recipe.fieldPages = {1, 2};
    // One field called "group" that shows on three pages. Its places are spread over two outputs,
    // and each output must keep those on its own pages.
    recipe.groupFieldPages = {2, 3, 5};
    return recipe;
}

// Gives the names in the order of the list, so a comparison covers both which layers are there and
// how they are ordered.
std::vector<std::string> layerNames(QPDFObjectHandle list)
{
    std::vector<std::string> names;
    for (QPDFObjectHandle item : list.aitems())
        names.push_back(item.getKey("/Name").getUTF8Value());
    return names;
}

// Strings are decoded to plain text. Any other value comes back in PDF syntax, so a key that is
// absent shows up as "null" in a failed comparison.
std::string textOf(QPDFObjectHandle dict, const std::string& key)
{
    QPDFObjectHandle value = dict.getKey(key);
    return value.isString() ? value.getUTF8Value() : value.unparse();
}

// What one output must carry over from sheetSet: its source pages, their labels and form fields,
// and the names of its layers, with the locked ones listed again.
struct SheetOutput {
    const char* file;
    std::vector<int> markers;
    std::vector<std::string> labels;
    std::vector<FormField> fields;
    std::vector<std::string> layers;
    std::vector<std::string> locked;
};

// Checks what belongs to the document and not to a page: the properties and intent that all
// outputs share, and the layer lists, which depend on the pages each one holds.
void expectSourceProperties(const std::string& path, const SheetOutput& row)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(textOf(info, "/Title"), "Sheet set") << row.file;
    EXPECT_EQ(textOf(info, "/Author"), "Drawing office") << row.file;
    EXPECT_EQ(textOf(info, "/CreationDate"), "D:20240102030405Z") << row.file;
    QPDFObjectHandle root = pdf.getRoot();
    EXPECT_EQ(textOf(root, "/Lang"), "de-CH") << row.file;
    // Without a structure tree the outputs are not tagged, whatever the source claims.
    EXPECT_TRUE(root.getKey("/MarkInfo").isNull()) << row.file;
    // The print range counted pages of the source.
    EXPECT_EQ(root.getKey("/ViewerPreferences").unparse(), "<< /DisplayDocTitle true >>") << row.file;
    QPDFObjectHandle intent = root.getKey("/OutputIntents").getArrayItem(0);
    EXPECT_EQ(textOf(intent, "/OutputConditionIdentifier"), "FOGRA39") << row.file;
    // The intent refers to its colour profile as a separate stream, which has to be copied along
    // with it and at full length.
    EXPECT_EQ(intent.getKey("/DestOutputProfile").getStreamData()->getSize(), 128u) << row.file;
    QPDFObjectHandle layers = root.getKey("/OCProperties");
    // An output lists just the layers that its own pages draw in: "Own" belongs to page 4 and must
    // not turn up in the other two files.
    EXPECT_EQ(layerNames(layers.getKey("/OCGs")), row.layers) << row.file;
    // The hidden layer must stay off in each output, or the band on its pages would show.
    EXPECT_EQ(layerNames(layers.getKey("/D").getKey("/OFF")), std::vector<std::string>{"Hidden"}) << row.file;
    EXPECT_EQ(layerNames(layers.getKey("/D").getKey("/Order")), row.layers) << row.file;
    EXPECT_EQ(layerNames(layers.getKey("/D").getKey("/Locked")), row.locked) << row.file;
}

TEST(SplitEndToEnd, OutputPagesLookAndBehaveAsInTheSource)
{
    Split split;
    writePdf(split.pdf("plan.pdf"), sheetSet());
    ASSERT_EQ(split.run({split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    const SheetOutput outputs[] = {
        {"plan_8.26x11.69.pdf", {1, 3, 5}, {"i", "A-101", "A-103"}, {{"field1", 1}, {"group", 3}, {"group", 5}},
         {"Hidden"}, {}},
        {"plan_8.50x11.00.pdf", {2}, {"ii"}, {{"field2", 2}, {"group", 2}}, {"Hidden"}, {}},
        {"plan_17.00x22.00.pdf", {4}, {"A-102"}, {}, {"Hidden", "Own"}, {"Own"}},
    };
    EXPECT_EQ(split.files(), (std::vector<std::string>{"plan.pdf", "plan_17.00x22.00.pdf", "plan_8.26x11.69.pdf",
                                                       "plan_8.50x11.00.pdf", "plan_split_report.txt"}));
    for (const SheetOutput& row : outputs) {
        std::string path = split.pdf(row.file);
        PdfContents contents = readPdf(path);
        // A difference here ends the test, because the rendering loop below uses these markers to
        // pair output pages with source pages.
        ASSERT_EQ(contents.markers, row.markers) << row.file;
        // Pages are rendered by number from 1. In the A4 output, index 2 is page 3, which must
        // look like source page 5.
        for (size_t page = 0; page < row.markers.size(); ++page)
            EXPECT_EQ(renderPage(path, static_cast<int>(page) + 1), renderPage(split.pdf("plan.pdf"), row.markers[page]))
                << row.file << " page " << page + 1 << " looks unlike source page " << row.markers[page];
        EXPECT_EQ(contents.labels, row.labels) << row.file;
        EXPECT_EQ(contents.fields, row.fields) << row.file;
        EXPECT_TRUE(contents.problems.empty()) << row.file << ": " << contents.problems.front();
        EXPECT_EQ(qpdfCheck(path), 0) << row.file;
        expectSourceProperties(path, row);
    }
}

// One way to state a page's size, with the class it must get and whether a note is due.
struct BoxCase {
    const char* name;
    const char* box;       // the page's own media box; nullptr: inherited from far up the page tree
    double userUnit;       // 0: none
    const char* label;     // of the class the page gets
    bool unusable;         // measured at the size readers show, and named in a note
};

TEST(SplitEndToEnd, PagesAreMeasuredAtTheSizeReadersShow)
{
    // A number of more than 400 digits is beyond the range of a double. The string must outlive
    // the table below, which keeps a pointer into it.
    const std::string notFinite = "[0 0 1" + std::string(400, '0') + ".5 842]";
    // The labels are box times unit over 72: 8.5 by 11 in units of 72 is Letter, and 14400 in
    // units of 75000 gives 15000000.00 inches. A side of 40000 is beyond 32767, the most that the
    // whole part of a signed 16.16 number can hold.
    const BoxCase cases[] = {
        {"A4", "[0 0 595 842]", 0, "8.26x11.69", false},
        {"Letter, corners swapped", "[612 792 0 0]", 0, "8.50x11.00", false},
        {"A4 away from the origin", "[100 100 695 942]", 0, "8.26x11.69", false},
        {"inherited through 1,001 levels", nullptr, 0, "8.26x11.69", false},
        {"Letter in a user unit of 2", "[0 0 612 792]", 2, "17.00x22.00", false},
        {"Letter in inches", "[0 0 8.5 11]", 72, "8.50x11.00", false},
        {"the largest user unit", "[0 0 14400 14400]", 75000, "15000000.00x15000000.00", false},
        {"a negative user unit is none", "[0 0 595 842]", -2, "8.26x11.69", false},
        {"a user unit beyond any paper", "[0 0 595 842]", 1e9, "8.50x11.00", true},
        {"no box anywhere", "", 0, "8.50x11.00", true},
        {"five numbers", "[0 0 595 842 1]", 0, "8.50x11.00", true},
        {"not a number", "[0 0 /Wide 842]", 0, "8.50x11.00", true},
        {"not finite", notFinite.c_str(), 0, "8.50x11.00", true},
        {"empty", "[0 0 0 0]", 0, "8.50x11.00", true},
        {"no height", "[0 5 595 5]", 0, "8.50x11.00", true},
        {"beyond 16.16", "[0 0 40000 842]", 0, "8.50x11.00", true},
    };
    for (const BoxCase& row : cases) {
        Split split;
        PdfRecipe recipe = pagesOf({a4});
        recipe.inheritBox = row.box == nullptr;
        // A deep chain of parents shows that the search for an inherited box does not give up
        // after some fixed, smaller number of levels.
        recipe.extraTreeLevels = recipe.inheritBox ? 1001 : 0;
        // Pages are keyed from 1. An inherited box gets no entry here, since an own box on the
        // page would hide it.
        if (row.box != nullptr)
            recipe.rawBoxes[1] = row.box;
        if (row.userUnit != 0)
            recipe.userUnits[1] = row.userUnit;
        writePdf(split.pdf("plan.pdf"), recipe);
        // Quiet: the notes alone.
        ASSERT_EQ(split.run({"--quiet", split.pdf("plan.pdf")}).exitCode, 0) << row.name << ": " << split.result.err;
        std::string output = std::string("plan_") + row.label + ".pdf";
        // Exactly one output, named after the expected label, so a wrong measurement shows up as a
        // wrong file name.
        EXPECT_EQ(split.files(), (std::vector<std::string>{"plan.pdf", output, "plan_split_report.txt"})) << row.name;
        std::string note = row.unusable ? split.pdf("plan.pdf") +
                                              ": Page 1 has no usable media box; measured as 8.50x11.00, the size readers show\n"
                                        : "";
        EXPECT_EQ(split.result.err, note) << row.name;
        // Holds for the unusable boxes as well: the fallback size decides the class and the name
        // but must not change how the page looks.
        EXPECT_EQ(renderPage(split.pdf(output), 1), renderPage(split.pdf("plan.pdf"), 1)) << row.name;
    }
}

TEST(SplitEndToEnd, OneNoteNamesAllPagesWithoutAUsableBox)
{
    Split split;
    PdfRecipe recipe = pagesOf({a4, a4, a4, a4, a4, letter});
    // Three different defects on pages 2, 3 and 5. The note gathers them in one list of page
    // ranges and joins neighbours, which gives "2-3, 5".
    recipe.rawBoxes = {{2, ""}, {3, "[0 0 0 0]"}, {5, "[0 0 612]"}};
    writePdf(split.pdf("plan.pdf"), recipe);
    ASSERT_EQ(split.run({"--quiet", split.pdf("plan.pdf")}).exitCode, 0) << split.result.err;
    EXPECT_EQ(split.result.err, split.pdf("plan.pdf") +
                                    ": Pages 2-3, 5 have no usable media box; measured as 8.50x11.00, the size readers show\n");
    expectPages(split.pdf("plan_8.26x11.69.pdf"), {1, 4});
    // The pages measured as 8.50x11.00 share that class with page 6, a real Letter page, and keep
    // the order of the source.
    EXPECT_EQ(readPdf(split.pdf("plan_8.50x11.00.pdf")).markers, (std::vector<int>{2, 3, 5, 6}));
}


// ---- Tagged sources

const std::set<int> a4Markers{1, 3};
// In the tagged source, pages 2 and 4 are Letter and pages 1 and 3 are A4. The sets narrow the
// description of the source's tree to one output's pages.
const std::set<int> letterMarkers{2, 4};

// Each output's tree against the source's, restricted to the output's pages
// (for a damaged source: the undamaged one's).
void expectOwnStructure(const Split& split, const std::string& source)
{
    // Pairs each output file with the source pages it must hold; the names are fixed, so the
    // source has to be called tagged.pdf.
    const std::pair<const char*, const std::set<int>*> outputs[] = {{"tagged_8.26x11.69.pdf", &a4Markers},
                                                                     {"tagged_8.50x11.00.pdf", &letterMarkers}};
    for (const auto& [file, markers] : outputs) {
        std::string path = split.pdf(file);
        std::string check;
        // The second argument receives the findings of the check, which the message prints if the
        // result is not 0.
        EXPECT_EQ(qpdfCheck(path, &check), 0) << file << check;
        // Both sides go through the same description, so the output's tree must equal what is left
        // of the source's once the elements of other pages are gone.
        EXPECT_EQ(describeStructure(path), describeStructure(source, *markers)) << file;
        EXPECT_EQ(structureProblems(path), std::vector<std::string>()) << file;
    }
}

TEST(SplitEndToEnd, TaggedOutputsReadAsTheirPartOfTheSource)
{
    Split split;
    writeTaggedPdf(split.pdf("tagged.pdf"));
    ASSERT_EQ(split.run({"--quiet", split.pdf("tagged.pdf")}).exitCode, 0) << split.result.err;
    EXPECT_EQ(split.result.err, "");
    expectOwnStructure(split, split.pdf("tagged.pdf"));
    // Another reader finds each element's text through the pages' content,
    // the role map and the class map.
    EXPECT_EQ(structureText(split.pdf("tagged_8.26x11.69.pdf")),
              "Document\n"
              "  H1 <title> (block)\n    \"Page 1\"\n"
              "  P (block)\n    \"P\"\n"
              "  Link (inline)\n    \"Link\"\n    Object\n"
              "  Sect\n"
              "    Table <plan-table> (block):\n       /BorderStyle /Solid\n"
              "      TR\n        TD:\n           /ColSpan 1\n          \"Page 3\"\n        TD\n          \"TD\"\n"
              "    Figure:\n       /BBox [72 500 272 600]\n      \"Figure\"\n"
              "    P (block)\n      \"P\"\n");
    // The same section and table as in the A4 output, here with the Letter pages' rows, followed
    // by the form element.
    EXPECT_EQ(structureText(split.pdf("tagged_8.50x11.00.pdf")),
              "Document\n"
              "  Sect\n"
              "    H2 <site> (block)\n      \"Page 2\"\n"
              "    Table <plan-table> (block):\n       /BorderStyle /Solid\n"
              "      TR\n        TH\n          \"TH\"\n        TH\n          \"TH\"\n"
              "      TR\n        TD\n          \"TD\"\n        TD\n          \"TD\"\n"
              "    P (block)\n      \"Page 4\"\n      Object\n"
              "  Form\n    Object\n    \"Form\"\n");
}

// One damage to the structure tree, or several at once, given as flags to the writer of the tagged
// fixture.
struct DamageCase {
    const char* name;
    TreeDamage damage;
};

TEST(SplitEndToEnd, ADamagedTreeIsToldOnceAndKeptAsFarAsItReads)
{
    // Each row switches on one flag of TreeDamage, and the last one all four, which must still
    // give a single note and not one for each damage.
    const DamageCase cases[] = {
        {"a loop", {true, false, false, false}},
        {"a kid that is gone", {false, true, false, false}},
        {"a page number that leads nowhere", {false, false, true, false}},
        {"an id far beyond what the page draws", {false, false, false, true}},
        {"all of them", {true, true, true, true}},
    };
    TempDir undamaged;
    // The reference is written once, into a folder of its own, so it does not appear among the
    // files of any case.
    writeTaggedPdf(undamaged.file("tagged.pdf"));
    for (const DamageCase& row : cases) {
        Split split;
        std::string source = split.pdf("tagged.pdf");
        writeTaggedPdf(source, row.damage);
        // Damaged tags are worth a note but are no failure: the pages are split and the exit code
        // stays 0.
        ASSERT_EQ(split.run({"--quiet", source}).exitCode, 0) << row.name << ": " << split.result.err;
        EXPECT_EQ(split.result.err,
                  source + ": its logical structure (tags) is damaged; the outputs keep what of it could be read\n")
            << row.name;
        // Compared with the undamaged source, so damage in one place must not cost the outputs any
        // element that could still be read.
        expectOwnStructure(split, undamaged.file("tagged.pdf"));
    }
}

}  // namespace
