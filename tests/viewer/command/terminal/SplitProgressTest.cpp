// The progress a person reads on a long split: the texts, the line on the
// terminal, and when it is redrawn, on a clock the test moves by hand.
#include "host/HostTables.h"
#include "resources/ResourceNumbers.h"
#include "tests/support/DialogFixtures.h"
#include "ui/DialogContext.h"
#include "viewer/command/terminal/ProgressText.h"
#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/tables/DocumentRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(ProgressText, NumbersDurationsAndBars)
{
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"zero", groupedNumber(0), "0"},
        {"three digits", groupedNumber(999), "999"},
        {"four digits", groupedNumber(1000), "1,000"},
        {"page number", groupedNumber(28221), "28,221"},
        {"page count", groupedNumber(100000), "100,000"},
        {"seven digits", groupedNumber(1234567), "1,234,567"},
        {"under half a second", durationText(0.4), "0 s"},
        {"seconds, to the nearest", durationText(59.4), "59 s"},
        {"minutes", durationText(125), "2 min 5 s"},
        {"hours", durationText(3780), "1 h 3 min"},
        {"too early to tell", timeLeftText(0.9, 0.5), ""},
        {"half done after two seconds", timeLeftText(2, 0.5), "2 s left"},
        {"a tenth done after a minute", timeLeftText(60, 0.1), "9 min 0 s left"},
        {"nothing done yet", timeLeftText(5, 0), ""},
        {"all done", timeLeftText(5, 1), ""},
        {"the last moment", timeLeftText(100, 0.999), ""},
        {"empty bar", shareBar(0, 10), "[----------]   0%"},
        {"only what is fully done", shareBar(0.289, 10), "[##--------]  28%"},
        {"one page short is not done", shareBar(99999.0 / 100000, 10), "[#########-]  99%"},
        {"full bar", shareBar(1, 10), "[##########] 100%"},
        {"plain line", splitSummary("plan.pdf", 6, 100000, 4.14), "split plan.pdf: 6 outputs, 100,000 pages, 4.1 s"},
        {"one of each", splitSummary("a.pdf", 1, 1, 0.04), "split a.pdf: 1 output, 1 page, 0.0 s"},
        {"a name that would forge a line", splitSummary("a\nsplit b.pdf", 1, 1, 0.04),
         "split $'a\\nsplit b.pdf': 1 output, 1 page, 0.0 s"},
        {"reading a name that sets the title", readingText("/tmp/x\033]0;t\a.pdf"), "Reading $'x\\033]0;t\\a.pdf'"},
        {"saving", savedFileName("/tmp/x\r_A4.pdf"), "$'x\\r_A4.pdf'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

// What a file that stands in for the terminal received, one entry per redraw.
class LineOutput {
public:
    LineOutput() : file(std::tmpfile()) {}
    ~LineOutput() { std::fclose(file); }
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    std::FILE* const file;

    // Every redraw's text, without its carriage return and erase to the end
    // of the line; a line taken away reads as "".
    std::vector<std::string> redraws() const
    {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        char buffer[4096];
        for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            all.append(buffer, count);
        std::vector<std::string> texts;
        for (size_t at = all.find('\r'); at != std::string::npos;) {
            size_t next = all.find('\r', at + 1);
            std::string text = all.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            texts.push_back(text.substr(0, text.rfind("\033[K")));
            at = next;
        }
        return texts;
    }
};

TEST(ProgressLine, TheBarGivesWayAndTheLineNeverWraps)
{
    // A file is no terminal: it is taken to be 80 columns wide.
    LineOutput out;
    ProgressLine line(out.file);
    line.show(0.75, "Extracting page: 3 of 4 8.26x11.69");
    line.show(0.5, std::string(90, 'x'));
    line.show(-1, std::string(78, 'x') + "\xc3\xa9");   // 'é' would end past column 79
    line.clear();
    line.clear();
    std::vector<std::string> redraws = out.redraws();
    ASSERT_EQ(redraws.size(), 4u);
    EXPECT_EQ(redraws[0], "[###############-----]  75%  Extracting page: 3 of 4 8.26x11.69");
    EXPECT_EQ(redraws[1], "[#####-----]  50%  " + std::string(60, 'x')) << "at least ten cells, then cut";
    EXPECT_EQ(redraws[2], std::string(78, 'x')) << "cut before a character, not inside it";
    EXPECT_EQ(redraws[3], "") << "taken away once";
}

// A label of the user's size table, shown in the progress window's texts,
// cannot clear the terminal.
TEST(ProgressLine, ControlBytesInItsTextsAreShownQuoted)
{
    LineOutput out;
    ProgressLine line(out.file);
    line.show(0.5, "Extracting page: 1 of 2 A\033[2J4");
    EXPECT_EQ(out.redraws(),
              std::vector<std::string>{"[##########----------]  50%  Extracting page: 1 of 2 A$'\\033'[2J4"});
}

double fakeNow;
double fakeClock() { return fakeNow; }

// The plug-in's progress window from its own template, worked as the plug-in
// works it, and a clock that moves only when the test says so.
class SplitProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeNow = 1000;
        connectDialogHost();
        acquireDialogSuites();
        {
            DialogScope scope;
            window = admDialogSuite->Create(dialogPluginRef, "ADBE:Test", ProgressWindowTemplate,
                                            ADMFloatingDialogStyle, nullptr, nullptr, 0);
        }
        ASSERT_NE(window, nullptr);
        admItemSuite->SetUnits(admDialogSuite->GetItem(window, PageCounterItem), 0);
        showPage(0, "");
    }

    void TearDown() override
    {
        admDialogSuite->Destroy(window);
        releaseDialogSuites();
    }

    void showPage(int page, const char* label)
    {
        admItemSuite->SetIntValue(admDialogSuite->GetItem(window, PageCounterItem), page);
        admItemSuite->SetText(admDialogSuite->GetItem(window, SizeLabelItem), label);
    }

    // Opens a file of `pages` pages, shows the window and goes through its
    // pages, one every eighth of a second.
    void splitPages(SplitProgress& progress, int pages)
    {
        progress.fileStarted("/home/me/plan.pdf");
        progress.fileOpened(pages);
        progress.windowShown(*window);
        for (int page = 1; page <= pages; ++page) {
            fakeNow += 0.125;
            showPage(page, "8.26x11.69");
            progress.windowRedrawn(*window);
        }
    }

    ADMDialogRef window = nullptr;
};

TEST_F(SplitProgressTest, AFewRedrawsASecondAndAlwaysTheFirstAndLast)
{
    LineOutput out;
    ProgressLine line(out.file);
    SplitProgress progress(&line, fakeClock);
    splitPages(progress, 16);
    fakeNow += 0.01;
    progress.windowClosed(*window);
    std::vector<std::string> redraws = out.redraws();
    // The reading, every second page in two seconds, the opening and the closing.
    ASSERT_EQ(redraws.size(), 11u);
    EXPECT_EQ(redraws.front(), "Reading plan.pdf") << "from the start, while the file is opened";
    EXPECT_EQ(redraws[1], "[--------------------]   0%  Extracting page: 0 of 16");
    // The bar is the whole split's: the pages are its first half.
    EXPECT_EQ(redraws[5], "[#####---------------]  25%  Extracting page: 8 of 16 8.26x11.69  3 s left")
        << "time left once a second's work tells";
    EXPECT_EQ(redraws[4].find("left"), std::string::npos) << "not before";
    EXPECT_EQ(redraws[9], "[##########----------]  50%  Extracting page: 16 of 16 8.26x11.69  2 s left");
    EXPECT_EQ(redraws.back(), redraws[9]) << "the window's last state, drawn although it came soon after";
}

TEST_F(SplitProgressTest, TheShareReadWhileTheFileOpens)
{
    LineOutput out;
    ProgressLine line(out.file);
    SplitProgress progress(&line, fakeClock);
    progress.fileStarted("/home/me/plan.pdf");
    progress.readAdvanced(0.05);   // too soon after the line came
    fakeNow += 0.25;
    progress.readAdvanced(0.3);
    fakeNow += 0.1;
    progress.readAdvanced(0.35);   // too soon after the last
    fakeNow += 0.25;
    progress.readAdvanced(0.6);
    progress.fileOpened(16);
    fakeNow += 0.25;
    progress.readAdvanced(0.9);   // the reading of a save, not of the opening
    EXPECT_EQ(out.redraws(), (std::vector<std::string>{"Reading plan.pdf", "[######--------------]  30%  Reading plan.pdf",
                                                        "[############--------]  60%  Reading plan.pdf"}));
}

TEST_F(SplitProgressTest, EachOutputAsItIsSaved)
{
    LineOutput out;
    ProgressLine line(out.file);
    SplitProgress progress(&line, fakeClock);
    splitPages(progress, 2);
    PDDoc outputs[] = {createDocument(), createDocument()};
    progress.windowClosed(*window);
    size_t pagePhase = out.redraws().size();
    progress.saveStarted("/home/me/plan_A4.pdf");
    progress.saveAdvanced(40);   // too soon after the last
    fakeNow += 0.25;
    progress.saveAdvanced(60);
    progress.saveAdvanced(100);   // the end of a save is always drawn
    progress.saveStarted("/home/me/plan_Letter.pdf");
    progress.clear();
    for (PDDoc output : outputs)
        closeDocument(output);
    std::vector<std::string> redraws = out.redraws();
    ASSERT_EQ(redraws.size(), pagePhase + 5);
    EXPECT_EQ(std::vector<std::string>(redraws.begin() + static_cast<long>(pagePhase), redraws.end()),
              (std::vector<std::string>{"[##########----------]  50%  Saving 1 of 2: plan_A4.pdf",
                                        "[#############-------]  65%  Saving 1 of 2: plan_A4.pdf",
                                        "[###############-----]  75%  Saving 1 of 2: plan_A4.pdf",
                                        "[###############-----]  75%  Saving 2 of 2: plan_Letter.pdf", ""}))
        << "the saves are the bar's second half, one share for each output";
}

TEST_F(SplitProgressTest, WithoutALineOnlyTheTallyIsKept)
{
    SplitProgress progress(nullptr, fakeClock);
    progress.fileStarted("/home/me/plan.pdf");
    fakeNow += 1;
    progress.readAdvanced(0.5);
    splitPages(progress, 16);
    progress.windowClosed(*window);
    progress.saveStarted("/home/me/plan_A4.pdf");
    progress.saveAdvanced(100);
    progress.clear();
    EXPECT_EQ(progress.summary("plan.pdf"), "split plan.pdf: 1 output, 16 pages, 2.0 s");

    // The next file starts its tally afresh.
    progress.fileStarted("/home/me/plan.pdf");
    progress.fileOpened(0);
    progress.windowShown(*window);
    progress.windowClosed(*window);
    EXPECT_EQ(progress.summary("empty.pdf"), "split empty.pdf: 0 outputs, 0 pages, 0.0 s");
}

}  // namespace
