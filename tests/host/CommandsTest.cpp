// The plug-in's button and menu items in the stand-in viewer's tool bar and
// menus, reached through the handshake as the viewer reaches them.
#include "host/Commands.h"
#include "host/Handshake.h"
#include "tests/support/PlugInState.h"
#include "ui/CensusCommand.h"
#include "ui/OptionsDialog.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/AcroView.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ToolBar.h"
#include "viewer/tables/ViewerTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what the plug-in's init and unload callbacks do to a tool bar and menus that the fixture
// fills afresh for each test. SetUp offers the viewer's tables, puts a changed "AcroView" table
// among them and attaches the plug-in through PlugInMain, so that the handshake holds its
// callbacks. A test then calls init() or unload(), which go through callBack() into a viewer
// frame, and reads the bar, the menus and the recorded notes back. The active view and the removal
// count are globals, because the table's plain functions carry no context, and SetUp clears both.
const std::vector<std::string> viewerButtons = {"Open", "Print", "endToolsGroup", "Hand"};
const std::vector<MenuContents> viewerMenus = {
    {"File", {"Open..."}},
    {"Extensions", {"Viewer's own"}},
    {"AboutExtensions", {"About the viewer"}},
};

// Copies each note's text into a string, so a test can read it after the call that showed it, and
// answers every question with no.
class RecordingFrontEnd : public FrontEnd {
public:
    void showNote(const char* message) override { notes.push_back(message); }
    bool askConfirm(const char*) override { return false; }
    std::vector<std::string> notes;
};

// What the test's "AcroView" table changes: an active view on demand, and a
// count of button removals on top of the viewer's own.
char viewObject;
AVDoc activeView;
int buttonRemovals;

AVDoc HOSTCALL testActiveDoc() { return activeView; }

// Counts, then passes the removal on, so the button really leaves the bar and a test can check
// both the count and the bar.
void HOSTCALL countedButtonRemove(AVToolButton button)
{
    ++buttonRemovals;
    toolButtonRemove(button);
}

// Filled in SetUp: the viewer's table is itself made while the program starts.
AcroViewTable testAcroView;

// The whole table is copied first and two entries are replaced after it; in the other order the
// copy would overwrite them.
void makeTestAcroView()
{
    testAcroView = *viewerAcroViewTable();
    testAcroView.AVAppGetActiveDoc = testActiveDoc;
    testAcroView.AVToolButtonRemove = countedButtonRemove;
}

// Names in bar order, so a comparison checks where a button stands as well as that it is there.
std::vector<std::string> toolBarNames()
{
    std::vector<std::string> names;
    for (AVToolButton button : toolBarButtons())
        names.push_back(atomText(button->name));
    return names;
}

// The menu must exist, as the result of findMenu is used unchecked.
std::vector<std::string> itemNames(const char* menuName)
{
    std::vector<std::string> names;
    for (AVMenuItem item : findMenu(menuName)->items)
        names.push_back(item->name);
    return names;
}

// Carries the callback in and its result out through the single untyped pointer that a viewer
// command takes.
struct PlugInCall {
    ASCallback callback;
    ASBool result;
};

void callLifeCycleProcedure(void* data)
{
    auto* call = static_cast<PlugInCall*>(data);
    // A host error that ends the call skips this assignment, so the result keeps the value the
    // caller put there.
    call->result = callbackProcedure<PIHandshakeProc>(call->callback)();
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plug-in is linked into the test program, so its globals, such as toolButton, outlive
        // a test and would carry over into the next.
        resetPlugInState();
        offerViewerTables();
        makeTestAcroView();
        offerHostTable("AcroView", &testAcroView, viewerTableVersions());
        resetToolBar(viewerButtons);
        resetMenubar(viewerMenus);
        activeView = nullptr;
        buttonRemovals = 0;
        setFrontEnd(&front);
        plugIn = attachPlugIn(PlugInMain, nullptr, "Tobrinel (linked in)");
        // A fatal failure in SetUp keeps the test body from running, where init() and unload()
        // would go through the null pointer.
        ASSERT_NE(plugIn, nullptr);
    }
    void TearDown() override
    {
        unloadPlugIns();
        offerViewerTables();
        // The front end is a member of the fixture and is destroyed with it, so the pointer to it
        // must be dropped here.
        setFrontEnd(nullptr);
    }

    // Calls one of the plug-in's life-cycle callbacks as the viewer does, inside its frame.
    ASBool callBack(ASCallback callback)
    {
        // The result starts at -1, neither of the values the tests expect, so a callback that
        // never returned can't pass for one that returned 0 or 1.
        PlugInCall call = {callback, -1};
        raised = !runViewerCommand(callLifeCycleProcedure, &call);
        return call.result;
    }
    ASBool init() { return callBack(plugIn->handshake.init); }
    ASBool unload() { return callBack(plugIn->handshake.unload); }

    RecordingFrontEnd front;
    PlugIn* plugIn = nullptr;
    bool raised = false;   // a host error ended the call
};

TEST_F(CommandsTest, InitPutsTheButtonBeforeEndToolsGroupAndAddsBothItems)
{
    EXPECT_EQ(init(), 1);

    EXPECT_FALSE(raised);
    EXPECT_EQ(exceptionFrameDepth(), 0);
    EXPECT_EQ(toolBarNames(), (std::vector<std::string>{"Open", "Print", "ADBE:Tobrinel", "endToolsGroup", "Hand"}));
    AVToolButton button = findToolButton("ADBE:Tobrinel");
    ASSERT_NE(button, nullptr);
    // The plug-in's own global must hold the very button that is on the bar.
    EXPECT_EQ(button, toolButton);
    EXPECT_EQ(button->helpText, "Tobrinel");
    EXPECT_EQ(callbackProcedure<AVExecuteProc>(button->execute), runSplitCommand);
    EXPECT_EQ(button->execute->owner, &plugIn->extension);
    EXPECT_EQ(button->executeData, nullptr);

    EXPECT_EQ(itemNames("Extensions"),
              (std::vector<std::string>{"Viewer's own", "ADBE:Tobrinel", "ADBE:TobrinelCensus"}));
    AVMenuItem command = findMenuItem("ADBE:Tobrinel");
    EXPECT_EQ(command->title, "Tobrinel");
    EXPECT_EQ(command->owner, &plugIn->extension);
    EXPECT_EQ(callbackProcedure<AVExecuteProc>(command->execute), runSplitCommand);
    EXPECT_EQ(callbackProcedure<AVComputeEnabledProc>(command->computeEnabled), isDocumentOpen);
    AVMenuItem census = findMenuItem("ADBE:TobrinelCensus");
    EXPECT_EQ(census->title, "Count page sizes...");
    EXPECT_EQ(census->owner, &plugIn->extension);
    EXPECT_EQ(callbackProcedure<AVExecuteProc>(census->execute), runCensusCommand);
    EXPECT_EQ(callbackProcedure<AVComputeEnabledProc>(census->computeEnabled), isDocumentOpen);

    EXPECT_EQ(itemNames("AboutExtensions"), (std::vector<std::string>{"About the viewer", "ADBE:AboutTobrinel"}));
    AVMenuItem about = findMenuItem("ADBE:AboutTobrinel");
    EXPECT_EQ(about->title, "Tobrinel...");
    EXPECT_EQ(about->owner, &plugIn->extension);
    EXPECT_EQ(callbackProcedure<AVExecuteProc>(about->execute), onAbout);
    // With no procedure to ask, the item stays enabled when no document is open.
    EXPECT_EQ(about->computeEnabled, nullptr);

    for (AVMenu menu : menubarMenus())
        EXPECT_EQ(menu->acquired, 0) << menu->name << " was not released";
}

TEST_F(CommandsTest, ViewersWithoutSomeOfTheirPlaces)
{
    struct Row {
        const char* name;
        std::vector<std::string> buttons;
        std::vector<MenuContents> menus;
        std::vector<std::string> toolBarAfter;
        bool commandItem;
        bool aboutItem;
    };
    // A missing menu costs just the items that belong in it, and init still returns 1. Without
    // endToolsGroup the button goes to the end: Open, Print, then ADBE:Tobrinel.
    const Row rows[] = {
        {"no Extensions menu", viewerButtons, {{"File", {}}, {"AboutExtensions", {}}},
         {"Open", "Print", "ADBE:Tobrinel", "endToolsGroup", "Hand"}, false, true},
        {"no AboutExtensions menu", viewerButtons, {{"File", {}}, {"Extensions", {}}},
         {"Open", "Print", "ADBE:Tobrinel", "endToolsGroup", "Hand"}, true, false},
        {"no menus", viewerButtons, {}, {"Open", "Print", "ADBE:Tobrinel", "endToolsGroup", "Hand"}, false, false},
        {"no endToolsGroup button", {"Open", "Print"}, viewerMenus, {"Open", "Print", "ADBE:Tobrinel"}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh start, as SetUp has already attached the plug-in once: state
        // cleared, plug-in unloaded, bar and menus refilled, then a new attach.
        resetPlugInState();
        unloadPlugIns();
        resetToolBar(row.buttons);
        resetMenubar(row.menus);
        plugIn = attachPlugIn(PlugInMain, nullptr, "Tobrinel (linked in)");
        ASSERT_NE(plugIn, nullptr);

        EXPECT_EQ(init(), 1);

        EXPECT_FALSE(raised);
        EXPECT_EQ(toolBarNames(), row.toolBarAfter);
        EXPECT_EQ(findMenuItem("ADBE:Tobrinel") != nullptr, row.commandItem);
        EXPECT_EQ(findMenuItem("ADBE:AboutTobrinel") != nullptr, row.aboutItem);
    }
}

TEST_F(CommandsTest, FailureAmongTheButtonStepsEndsInitBeforeTheMenus)
{
    // The limit equals the four buttons already there, so adding a fifth fails.
    limitToolBar(viewerButtons.size());

    EXPECT_EQ(init(), 0);

    EXPECT_FALSE(raised) << "the plug-in's own frame should have caught the failure";
    EXPECT_TRUE(front.notes.empty());
    EXPECT_EQ(exceptionFrameDepth(), 0);
    // The button had been made before adding it failed, so the global is set although the bar is
    // unchanged.
    EXPECT_NE(toolButton, nullptr);
    EXPECT_EQ(toolBarNames(), viewerButtons);
    EXPECT_EQ(itemNames("Extensions"), (std::vector<std::string>{"Viewer's own"}));
    EXPECT_EQ(itemNames("AboutExtensions"), (std::vector<std::string>{"About the viewer"}));
}

TEST_F(CommandsTest, CommandItemsAreEnabledOnlyWhileADocumentIsOpen)
{
    ASSERT_EQ(init(), 1);
    const AVMenuItem items[] = {findMenuItem("ADBE:Tobrinel"), findMenuItem("ADBE:TobrinelCensus")};

    for (AVMenuItem item : items) {
        EXPECT_FALSE(menuItemEnabled(item)) << item->name;
        EXPECT_FALSE(chooseMenuItem(item)) << item->name;
    }
    // Only a handle that isn't null is needed here, so the address of a plain char serves as the
    // open document.
    activeView = reinterpret_cast<AVDoc>(&viewObject);
    for (AVMenuItem item : items)
        EXPECT_TRUE(menuItemEnabled(item)) << item->name;
    EXPECT_TRUE(menuItemEnabled(findMenuItem("ADBE:AboutTobrinel")));
}

TEST_F(CommandsTest, AboutItemShowsTheVersionNote)
{
    ASSERT_EQ(init(), 1);

    EXPECT_TRUE(chooseMenuItem(findMenuItem("ADBE:AboutTobrinel")));

    ASSERT_EQ(front.notes.size(), 1u);
    EXPECT_EQ(front.notes[0], aboutNote);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(front.notes[0].rfind("Tobrinel v1.02\n", 0), 0u);
}

TEST_F(CommandsTest, UnloadTakesTheButtonOffAndLeavesTheItems)
{
    ASSERT_EQ(init(), 1);

    EXPECT_EQ(unload(), 1);

    EXPECT_EQ(buttonRemovals, 1);
    EXPECT_EQ(findToolButton("ADBE:Tobrinel"), nullptr);
    EXPECT_EQ(toolBarNames(), viewerButtons);
    // Unload leaves the global set, so a value that isn't null doesn't mean the button is still on
    // the bar.
    EXPECT_NE(toolButton, nullptr);
    EXPECT_NE(findMenuItem("ADBE:Tobrinel"), nullptr);
    EXPECT_NE(findMenuItem("ADBE:AboutTobrinel"), nullptr);
}

TEST_F(CommandsTest, UnloadWithoutAButtonCallsNothing)
{
    // Init has not run, so there is no button to take off; unload must still return 1 and make no
    // removal call.
    EXPECT_EQ(unload(), 1);

    EXPECT_FALSE(raised);
    EXPECT_EQ(buttonRemovals, 0);
    EXPECT_EQ(toolBarNames(), viewerButtons);
}

}  // namespace
