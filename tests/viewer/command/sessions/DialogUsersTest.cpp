// What the users of the dialogs see: the terminal drawing of a dialog from its
// template, and the progress window as one line.
#include "host/HostTables.h"
#include "resources/ResourceNumbers.h"
#include "tests/support/DialogFixtures.h"
#include "ui/DialogContext.h"
#include "viewer/command/terminal/ProgressLine.h"
#include "viewer/command/terminal/TerminalScreen.h"
#include "viewer/dialogs/DialogManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows a dialog of the fixture module, lets `look` see it, and closes it.
class LookingUser : public ScriptedUser {
public:
    explicit LookingUser(std::function<void(const ADMDialogRec&)> look)
        : ScriptedUser(false, nullptr), look(std::move(look))
    {
    }
    DialogAction nextAction(const ADMDialogRec& dialog) override
    {
        look(dialog);
        return {DialogAction::closeWindow, 0};
    }

private:
    std::function<void(const ADMDialogRec&)> look;
};

ASInt32 HOSTCALL optionsLikeThePlugIn(ADMDialogRef dialog)
{
    admDialogSuite->SetText(dialog, "Tobrinel v1.02");
    admDialogSuite->SetDefaultItemID(dialog, SplitItem);
    return 0;
}

void lookAtOptionsDialog(std::function<void(const ADMDialogRec&)> look)
{
    connectDialogHost();
    LookingUser user(std::move(look));
    UserAtTheViewer atTheViewer(user);
    acquireDialogSuites();
    {
        DialogScope scope;
        admDialogSuite->Modal(dialogPluginRef, "ADBE:Test", OptionsDialogTemplate, ADMModalDialogStyle,
                              optionsLikeThePlugIn, nullptr, 0);
    }
    releaseDialogSuites();
}

struct CellCase {
    const char* name;
    size_t row;
    size_t column;
    const char* text;
};

TEST(TerminalScreen, ItemsStandAtTheirTemplatePlaces)
{
    Canvas canvas;
    lookAtOptionsDialog([&](const ADMDialogRec& dialog) {
        const_cast<ADMItemRec*>(findItem(dialog, KeepBookmarksItem))->checked = true;
        canvas = drawDialog(dialog, SplitItem);
    });
    // 186 x 87 dialog units: 47 x 11 cells inside a frame of one cell.
    ASSERT_EQ(canvas.cells.size(), 13u);
    ASSERT_EQ(canvas.cells[0].size(), 49u);
    // A cell is 4 units across and 8 down; the frame adds one cell.
    const CellCase cases[] = {
        {"title in the frame", 0, 2, " Tobrinel v1.02 "},
        {"group box at 7,7", 1, 2, "+- Splitting Options -"},
        {"Setup Page Sizes at 15,23", 3, 4, "[Setup Page Sizes]"},
        {"Re-Load at 92,23, text to the left", 3, 24, "[<----- Re-Load  ]"},
        {"ticked check box at 18,43", 6, 5, "[x] Keep bookmarks"},
        {"group box bottom at 7,60", 8, 2, "+-----"},
        {"WebSite at 7,66", 9, 2, "[  WebSite  ]"},
        {"Split, the default item, at 67,66", 9, 17, "<   Split   >"},
        {"&Cancel at 129,66", 9, 33, "[  Cancel   ]"},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(canvas.rowText(c.row).substr(c.column, std::string(c.text).size()), c.text) << c.name;
    for (size_t column = 0; column < canvas.cells[9].size(); ++column)
        EXPECT_EQ(canvas.focus[9][column], column >= 17 && column < 30) << "focus on Split only, column " << column;
}

TEST(TerminalScreen, FocusIsDrawnInReverseVideo)
{
    std::string text;
    lookAtOptionsDialog([&](const ADMDialogRec& dialog) { text = terminalText(drawDialog(dialog, CancelItem)); });
    EXPECT_NE(text.find("\033[7m[  Cancel   ]\033[0m"), std::string::npos);
}

TEST(TerminalScreen, MnemonicMarksAreNotShown)
{
    EXPECT_EQ(shownText("&Cancel"), "Cancel");
    EXPECT_EQ(shownText("Save && Quit"), "Save & Quit");
    EXPECT_EQ(shownText("end&"), "end&");
}

// The plug-in's progress window from its own template; release the suites
// after destroying it.
ADMDialogRef openProgressWindow()
{
    connectDialogHost();
    acquireDialogSuites();
    DialogScope scope;
    return admDialogSuite->Create(dialogPluginRef, "ADBE:Test", ProgressWindowTemplate, ADMFloatingDialogStyle, nullptr,
                                  nullptr, 0);
}

TEST(TerminalScreen, APageCountRunsOnPastTheCounterUpToTheFrame)
{
    struct Case {
        const char* name;
        const char* text;
        bool fits;
        const char* row;   // the counter's row inside the frame, where it fits
    };
    const Case cases[] = {
        {"within the counter", "3 of 4", true, "|  Extracting page:3 of 4          |"},
        {"six digits run on past it", "246945/300000", true, "|  Extracting page:246945/300000   |"},
        {"up to the frame", "1234567/1500000", true, "|  Extracting page:1234567/1500000 |"},
        {"past the frame", "246945 of 300,000", false, ""},
    };
    ADMDialogRef window = openProgressWindow();
    ASSERT_NE(window, nullptr);
    const ADMItemRec* counter = findItem(*window, PageCounterItem);
    for (const Case& c : cases) {
        EXPECT_EQ(fitsItem(*window, *counter, c.text), c.fits) << c.name;
        if (c.fits) {
            EXPECT_EQ(drawDialog(*window, noItem, {{counter, c.text}}).rowText(2), c.row) << c.name;
        }
    }
    EXPECT_EQ(drawDialog(*window, noItem).rowText(2), "|  Extracting page:Counter         |")
        << "the window's own text keeps to its item";
    admDialogSuite->Destroy(window);
    releaseDialogSuites();
}

TEST(ProgressLine, TheProgressWindowInReadingOrder)
{
    ADMDialogRef window = openProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shownNumber(*window), -1) << "the template's placeholders hold no number";
    admItemSuite->SetUnits(admDialogSuite->GetItem(window, PageCounterItem), 0);
    admItemSuite->SetIntValue(admDialogSuite->GetItem(window, PageCounterItem), 3);
    admItemSuite->SetText(admDialogSuite->GetItem(window, SizeLabelItem), "8.26x11.69");
    EXPECT_EQ(dialogLine(*window), "Extracting page: 3 8.26x11.69");
    EXPECT_EQ(dialogLine(*window, " of 4"), "Extracting page: 3 of 4 8.26x11.69");
    EXPECT_EQ(shownNumber(*window), 3);
    admDialogSuite->Destroy(window);
    releaseDialogSuites();
}

}  // namespace
