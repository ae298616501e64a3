// The stand-in's dialog manager on its own: what the keys do, failing init
// procedures, host errors raised by plug-in procedures, stale references.
#include "host/HostTables.h"
#include "tests/support/DialogFixtures.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/errors/HostErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const ASInt32 okItem = 70000;      // the extended template's default push button
const ASInt32 disabledItem = 302;  // its disabled edit field

ADMPluginRef plugIn() { return viewerAcroViewSweetPeaTable()->GetPluginRef(); }

// Points the plug-in's resource access at the fixture module, so that template 201 is found there.
// The old access is read before it is overwritten and put back in TearDown, because the table
// outlives each test.
class DialogManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectDialogHost();
        viewerAcroViewSweetPeaTable()->GetPluginResourceAccess(plugIn(), &savedAccess);
        viewerAcroViewSweetPeaTable()->SetPluginResourceAccess(plugIn(), &extendedTemplateModule());
    }
    void TearDown() override { viewerAcroViewSweetPeaTable()->SetPluginResourceAccess(plugIn(), savedAccess); }

    // The user is at the viewer only for the length of this call. The result is the id of the item
    // that ended the dialog, or noItem.
    ASInt32 modal(ASInt32 templateId, ScriptedUser& user, ADMDialogInitProc init = nullptr)
    {
        UserAtTheViewer atTheViewer(user);
        return viewerDialogSuite()->Modal(plugIn(), "ADBE:Test", templateId, ADMModalDialogStyle, init, nullptr, 0);
    }

    ADMResourceAccess savedAccess = nullptr;
};

// The template has no cancel item of its own, so this names the OK button as one; Escape then ends
// the dialog with okItem instead of doing nothing.
ASInt32 HOSTCALL cancelIsOk(ADMDialogRef dialog)
{
    viewerDialogSuite()->SetCancelItemID(dialog, okItem);
    return 0;
}

// `keys` fills the user's script before the dialog opens, and `endedBy` is what Modal must then
// return.
struct KeyCase {
    const char* name;
    std::function<void(ScriptedUser&)> keys;
    ADMDialogInitProc init;
    ASInt32 endedBy;
};

// Where a key is expected to do nothing, a second one follows to end the dialog. In the last case
// the order proves the opposite: had "Nonesuch" been passed over, the Enter after it would have
// given okItem instead of noItem.
TEST_F(DialogManager, KeysEndTheModalDialog)
{
    const KeyCase cases[] = {
        {"Enter presses the template's default push button", [](ScriptedUser& u) { u.pressEnter(); }, nullptr,
         okItem},
        {"Escape without a cancel item does nothing", [](ScriptedUser& u) { u.pressEscape(); u.press("OK"); },
         nullptr, okItem},
        {"closing without a cancel item", [](ScriptedUser& u) { u.closeWindow(); }, nullptr, noItem},
        {"Escape presses the cancel item", [](ScriptedUser& u) { u.pressEscape(); }, cancelIsOk, okItem},
        {"a disabled item cannot be pressed", [](ScriptedUser& u) { u.press(""); u.pressEnter(); }, nullptr, okItem},
        {"an item that is not there closes the dialog", [](ScriptedUser& u) { u.press("Nonesuch"); u.pressEnter(); },
         nullptr, noItem},
    };
    for (const KeyCase& c : cases) {
        RecordingUser user;
        c.keys(user);
        EXPECT_EQ(modal(201, user, c.init), c.endedBy) << c.name;
        EXPECT_TRUE(shownDialogs().empty()) << c.name;
    }
}

// Any result but 0 would do for a failure here; 5 has no further use in these tests.
ASInt32 HOSTCALL failingInit(ADMDialogRef) { return 5; }

TEST_F(DialogManager, AFailingInitProcedureShowsNothing)
{
    RecordingUser user;
    EXPECT_EQ(modal(201, user, failingInit), noItem);
    // modal() brought its own user for the first half; the direct Create call needs one set up
    // here.
    UserAtTheViewer atTheViewer(user);
    EXPECT_EQ(viewerDialogSuite()->Create(plugIn(), "ADBE:Test", 201, ADMFloatingDialogStyle, failingInit, nullptr, 0),
              nullptr);
    // No sights at all means that neither the modal dialog nor the window reached the user, not
    // even for a moment.
    EXPECT_TRUE(user.sights.empty());
}

void HOSTCALL raisingNotify(ADMItemRef, ADMNotifierRef) { raiseHostError("Disk full"); }

// Hangs the raising procedure on the OK button, so the error comes up in the middle of a running
// modal dialog and not while it is being set up.
ASInt32 HOSTCALL raiseOnOk(ADMDialogRef dialog)
{
    viewerItemSuite()->SetNotifyProc(viewerDialogSuite()->GetItem(dialog, okItem), raisingNotify);
    return 0;
}

// Keeps the reference beyond the failed Create, which never returns it, so that the test can try
// it afterwards.
ADMDialogRef raisingDialog;

// There is no return statement because raiseHostError does not come back.
ASInt32 HOSTCALL keepAndRaise(ADMDialogRef dialog)
{
    raisingDialog = dialog;
    raiseHostError("No memory for the window");
}

// Run through runViewerCommand, which catches the host error. The line after Modal is reached only
// if the error was swallowed on the way.
void runRaisingModal(void*)
{
    viewerDialogSuite()->Modal(plugIn(), "ADBE:Test", 201, ADMModalDialogStyle, raiseOnOk, nullptr, 0);
    ADD_FAILURE() << "Modal returned after the error";
}

void runRaisingCreate(void*)
{
    viewerDialogSuite()->Create(plugIn(), "ADBE:Test", 201, ADMFloatingDialogStyle, keepAndRaise, nullptr, 0);
    ADD_FAILURE() << "Create returned after the error";
}

// Pressing OK calls the notify procedure, whose error leaves Modal without a return;
// runViewerCommand then answers false and the user gets the message as a note. The second half
// takes the same way out of Create, from its init procedure.
TEST_F(DialogManager, AHostErrorInAPlugInProcedureGoesOnToTheViewer)
{
    RecordingUser user;
    user.press("OK");
    UserAtTheViewer atTheViewer(user);
    EXPECT_FALSE(runViewerCommand(runRaisingModal, nullptr));
    EXPECT_EQ(user.notes, std::vector<std::string>{"Disk full"});
    EXPECT_TRUE(shownDialogs().empty()) << "the dialog went before the error went on";

    EXPECT_FALSE(runViewerCommand(runRaisingCreate, nullptr));
    EXPECT_EQ(user.notes.back(), "No memory for the window");
    EXPECT_TRUE(shownDialogs().empty());
    // The reference the init procedure kept is stale now, and harmless.
    EXPECT_EQ(viewerDialogSuite()->GetItem(raisingDialog, okItem), nullptr);
    viewerDialogSuite()->Destroy(raisingDialog);
}

TEST_F(DialogManager, ADestroyedWindowIsForgotten)
{
    RecordingUser user;
    UserAtTheViewer atTheViewer(user);
    ADMDialogRef window =
        viewerDialogSuite()->Create(plugIn(), "ADBE:Test", 201, ADMFloatingDialogStyle, nullptr, nullptr, 0);
    ASSERT_NE(window, nullptr);
    ADMItemRef item = viewerDialogSuite()->GetItem(window, disabledItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(viewerItemSuite()->GetDialog(item), window);
    // The number is written into the item's text in the current units, so SetUnits must come
    // before SetIntValue to have an effect on it.
    viewerItemSuite()->SetIntValue(item, 12);
    EXPECT_EQ(item->text, "12 pt") << "points until plain numbers are asked for";
    viewerItemSuite()->SetUnits(item, 0);
    viewerItemSuite()->SetIntValue(item, -12);
    EXPECT_EQ(item->text, "-12");
    // The second Destroy must do nothing. From here on `window` and `item` may only be handed to
    // the suites, which answer with null or 0 for what is gone; reading item->text directly is
    // over.
    viewerDialogSuite()->Destroy(window);
    viewerDialogSuite()->Destroy(window);
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_EQ(viewerDialogSuite()->GetItem(window, disabledItem), nullptr);
    EXPECT_EQ(viewerItemSuite()->GetBooleanValue(item), 0);
}

}  // namespace
