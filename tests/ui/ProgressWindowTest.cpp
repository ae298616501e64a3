// The progress window of a split run, through the stand-in's dialog manager.
#include "host/HostTables.h"
#include "resources/ResourceNumbers.h"
#include "split/SplitHooks.h"
#include "split/SplitRun.h"
#include "tests/support/DialogFixtures.h"
#include "tests/support/PdfFixtures.h"
#include "ui/OptionsDialog.h"
#include "ui/ProgressWindow.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/PlugInReference.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"
#include "viewer/winapi/StandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One sight of the progress window reduced to its two texts, with redraw telling a repaint from
// the first showing.
struct Shown {
    std::string counter;
    std::string label;
    bool redraw;
    bool operator==(const Shown& other) const
    {
        return counter == other.counter && label == other.label && redraw == other.redraw;
    }
};

// gtest finds this function through the namespace of its argument, so it has to stay in the same
// one as Shown.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << (shown.redraw ? "redraw " : "shown ") << shown.counter << " " << shown.label;
}

std::vector<Shown> progressSights(const RecordingUser& user)
{
    std::vector<Shown> sights;
    for (const RecordingUser::Sight& sight : user.sights) {
        // The progress window is the one shown non-modally, so Options dialogs met in the same
        // script are left out.
        if (!sight.modal)
            sights.push_back({sight.texts.at(PageCounterItem), sight.texts.at(SizeLabelItem), sight.redraw});
    }
    return sights;
}

// Starts the run directly, without the Options dialog, so the tests that use it need no scripted
// presses.
void runSplitHere(void*) { runSplit(); }

void openView(void* path) { openDocumentView(static_cast<const char*>(path)); }

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectDialogHost();
    }

    void TearDown() override
    {
        // A test may end with its window still open, so it is closed here; the call also has to
        // bear being made when none is open.
        progressClose();
        while (activeDocumentView() != nullptr)
            closeDocumentView(activeDocumentView());
    }

    void openPdf(const std::vector<std::pair<double, double>>& sizes)
    {
        std::string path = directory + "/plan.pdf";
        writeSizedPdf(path, sizes);
        ASSERT_TRUE(runViewerCommand(openView, path.data()));
    }

    void setShownValues(int32_t page, const char* label)
    {
        currentPageNumber = page;
        std::strcpy(currentSizeLabel, label);
    }

    TempDir folder;
    const std::string directory = folder.path();
};

// Opens the window outside any run, so its texts can come only from the two globals set first. The
// plug-in's resource access is back to its earlier value as soon as the window is up, while the
// dialog suite stays held until progressClose.
TEST_F(ProgressWindow, ShowsTheValuesHeldAtOpening)
{
    setShownValues(100001, "1.00x2.00");
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    ADMResourceAccess before = resourceAccessOf(acroViewSweetPea()->GetPluginRef());
    progressOpen();
    ASSERT_NE(progressDialog, nullptr);
    ASSERT_EQ(user.sights.size(), 1u);
    EXPECT_EQ(user.sights[0].title, "Tobrinel - Progress");
    EXPECT_EQ(progressSights(user), (std::vector<Shown>{{"100001", "1.00x2.00", false}}));
    EXPECT_EQ(user.sights[0].texts.at(-1), "Extracting page:");
    EXPECT_EQ(resourceAccessOf(acroViewSweetPea()->GetPluginRef()), before) << "the scope ended at once";
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 1) << "held while the window is open";
    progressClose();
    EXPECT_EQ(progressDialog, nullptr);
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
}

TEST_F(ProgressWindow, FollowsTheRunPageByPage)
{
    setShownValues(9, "old");
    openPdf({a4Portrait, letterPortrait, a3Landscape});
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    ASSERT_TRUE(runViewerCommand(runSplitHere, nullptr));
    // The opening shows 9 and old, because the window comes up before the first page is taken.
    // Each of the three pages then gives one redraw, labelled width by height in inches: the
    // Letter page is 8.50x11.00.
    EXPECT_EQ(progressSights(user), (std::vector<Shown>{
                                         {"9", "old", false},
                                         {"1", "8.26x11.69", true},
                                         {"2", "8.50x11.00", true},
                                         {"3", "16.53x11.69", true},
                                     }));
    EXPECT_EQ(user.questions.size(), 1u);
    EXPECT_TRUE(shownDialogs().empty()) << "closed before the outputs are saved";
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
}

// With no pages there is no redraw: the one sight is the opening, with the values left from
// before, and both window and suite are still given up.
TEST_F(ProgressWindow, ADocumentWithoutPagesOpensAndClosesIt)
{
    setShownValues(4, "4.00x4.00");
    openPdf({});
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    ASSERT_TRUE(runViewerCommand(runSplitHere, nullptr));
    EXPECT_EQ(progressSights(user), (std::vector<Shown>{{"4", "4.00x4.00", false}}));
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
}

TEST_F(ProgressWindow, AFailedCreationShowsNothingAndStillReleasesTheSuites)
{
    StandInModule withoutTemplates{nullptr, "", {}};
    // With no templates in the module the dialog cannot be created. The suite is taken all the
    // same and kept until progressClose, so its count is 1 though progressDialog is null;
    // progressShowPage in between must do nothing.
    moduleHandle = &withoutTemplates;
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    progressOpen();
    EXPECT_EQ(progressDialog, nullptr);
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 1);
    progressShowPage();
    progressClose();
    EXPECT_TRUE(user.sights.empty());
    EXPECT_TRUE(user.notes.empty());
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
}

TEST_F(ProgressWindow, ASecondOpeningClosesTheFirstWindow)
{
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    progressOpen();
    progressOpen();
    EXPECT_EQ(shownDialogs().size(), 1u);
    // One hold, not two: the second opening gives back what the first one took.
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 1);
    progressClose();
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
    progressOpen();
    EXPECT_EQ(shownDialogs().size(), 1u) << "a fresh window after closing";
}

void pressToolButton(void*) { runSplitCommand(nullptr); }

// Does something once the split is under way: it waits in the message queue
// until the run lets the viewer handle messages.
class UserActingDuringTheSplit : public RecordingUser {
public:
    explicit UserActingDuringTheSplit(StandInTask act) : act(act) {}
    void dialogRedrawn(const ADMDialogRec& dialog) override
    {
        RecordingUser::dialogRedrawn(dialog);
        // Posted at the first redraw, when page 1 is shown; act is then cleared, so the redraws
        // for later pages do not post it again.
        if (act != nullptr)
            standInPostTask(act, nullptr);
        act = nullptr;
    }

private:
    StandInTask act;
};

void runCommand(void*) { runSplitCommand(nullptr); }

// The posted press enters runSplitCommand again from inside the run that the first call started.
// It must end with the note alone, so the two modal showings are the dialog before the run and the
// one after it.
TEST_F(ProgressWindow, TheButtonPressedDuringASplitReachesTheGuard)
{
    openPdf({a4Portrait, letterPortrait});
    UserActingDuringTheSplit user(pressToolButton);
    user.press("Split");
    user.press("&Cancel");
    UserAtTheViewer atTheViewer(user);
    ASSERT_TRUE(runViewerCommand(runCommand, nullptr));
    EXPECT_EQ(user.notes, std::vector<std::string>{"A split is already running!"});
    EXPECT_EQ(user.questions.size(), 1u) << "the run went on to its report";
    EXPECT_EQ(user.modalShowings(), 2) << "the second press showed no dialog";
    EXPECT_EQ(user.stepsLeft(), 0u);
}

void closeActiveView(void*) { closeDocumentView(activeDocumentView()); }

TEST_F(ProgressWindow, TheSourceClosedDuringASplitStaysOpenUntilTheRunEnds)
{
    openPdf({a4Portrait, letterPortrait, a4Portrait});
    sizeClassTable.count = 0;   // only classes that this run makes
    UserActingDuringTheSplit user(closeActiveView);
    UserAtTheViewer atTheViewer(user);
    EXPECT_TRUE(runViewerCommand(runSplitHere, nullptr)) << lastHostError();
    EXPECT_EQ(activeDocumentView(), nullptr) << "the view was closed";
    EXPECT_EQ(user.questions.size(), 1u) << "the run went on to its report";
    // The A4 pages 1 and 3 go to one output and the Letter page 2 to another. All three are there
    // although the view was closed during the run.
    EXPECT_EQ(readPdf(directory + "/plan_8.26x11.69.pdf").markers, (std::vector<int>{1, 3}));
    EXPECT_EQ(readPdf(directory + "/plan_8.50x11.00.pdf").markers, (std::vector<int>{2}));
}

}  // namespace
