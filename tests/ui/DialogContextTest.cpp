// The plug-in's dialog context against the stand-in's dialog manager.
#include "host/HostTables.h"
#include "tests/support/DialogFixtures.h"
#include "ui/DialogContext.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/dialogs/ViewerWindows.h"
#include "viewer/errors/HostErrors.h"

#include <gtest/gtest.h>

namespace {

// Only its address is used, as a window handle that differs from the viewer's frame window.
int someWindow;
const HostWindow otherWindow = &someWindow;

class DialogContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectDialogHost();
        // Starts from a window that is not the viewer's frame, so a test can see both that a scope
        // changes it and that the old one comes back.
        viewerWinHostSuite()->SetAppWindow(otherWindow);
    }

    // Reads the access set for the plug-in's own reference, which is what the scope changes and
    // must put back.
    ADMResourceAccess resourceAccess()
    {
        ADMResourceAccess access = nullptr;
        acroViewSweetPea()->GetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), &access);
        return access;
    }

    // A modeless dialog from a template of the fixture module, as the plug-in asks for one.
    bool templateFound(ASInt32 templateId)
    {
        ADMDialogRef dialog = viewerDialogSuite()->Create(acroViewSweetPea()->GetPluginRef(), "ADBE:Test", templateId,
                                                          ADMFloatingDialogStyle, nullptr, nullptr, 0);
        bool found = dialog != nullptr;
        viewerDialogSuite()->Destroy(dialog);
        return found;
    }
};

// Asks for the same template before, during and after a scope. The resource access is compared
// with its earlier value, which need not be null.
TEST_F(DialogContext, TemplatesAreFoundOnlyInsideTheScope)
{
    ADMResourceAccess before = resourceAccess();
    EXPECT_FALSE(templateFound(103)) << "the plug-in has not pointed the dialog manager at its module";
    acquireDialogSuites();
    {
        DialogScope scope;
        EXPECT_EQ(resourceAccess(), static_cast<ADMResourceAccess>(&fixtureModule()));
        EXPECT_TRUE(templateFound(103));
        EXPECT_TRUE(templateFound(104));
        EXPECT_FALSE(templateFound(105)) << "no such template in the module";
    }
    releaseDialogSuites();
    EXPECT_EQ(resourceAccess(), before);
    EXPECT_FALSE(templateFound(103));
}

TEST_F(DialogContext, DialogsBelongToTheViewerWindowWhileTheScopeLives)
{
    acquireDialogSuites();
    {
        DialogScope scope;
        EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), viewerFrameWindow());
        // Created through the plug-in's suite pointer and reference, not the viewer's table, so it
        // needs the suites acquired above.
        ADMDialogRef dialog = admDialogSuite->Create(dialogPluginRef, "ADBE:Test", 104, ADMFloatingDialogStyle,
                                                     nullptr, nullptr, 0);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_EQ(dialog->owner, viewerFrameWindow());
        }
        admDialogSuite->Destroy(dialog);
    }
    releaseDialogSuites();
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
}

// Acquiring is counted: two calls hold each suite twice, and the first release must leave one
// hold, so that one user's release does not take the suites from another.
TEST_F(DialogContext, SuitesAreHeldOncePerAcquiring)
{
    acquireDialogSuites();
    acquireDialogSuites();
    for (const ADMSuiteName& suite : admSuiteNames)
        EXPECT_EQ(suiteHoldCount(suite.name), 2) << suite.name;
    releaseDialogSuites();
    for (const ADMSuiteName& suite : admSuiteNames)
        EXPECT_EQ(suiteHoldCount(suite.name), 1) << suite.name;
    releaseDialogSuites();
    for (const ADMSuiteName& suite : admSuiteNames)
        EXPECT_EQ(suiteHoldCount(suite.name), 0) << suite.name;
}

// A host error raised in a dialog call ends the scope before it goes on.
void raiseInsideTheScope(void*) { raiseHostError("raised in a dialog call"); }

// Runs inside the viewer's command frame, which is where the error ends up once inDialogScope has
// passed it on.
void dialogCallThatRaises(void*) { inDialogScope(raiseInsideTheScope, nullptr); }

// An error jumps to the innermost frame without running destructors on the way, so the scope has
// to be ended before the error goes on. The result false shows that the error still arrived;
// window, access and a frame depth of 0 show that nothing was left behind.
TEST_F(DialogContext, AHostErrorInsideTheScopeGoesOnOnceTheScopeHasEnded)
{
    ADMResourceAccess before = resourceAccess();
    acquireDialogSuites();
    EXPECT_FALSE(runViewerCommand(dialogCallThatRaises, nullptr));
    EXPECT_EQ(resourceAccess(), before);
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
    EXPECT_EQ(exceptionFrameDepth(), 0);
    releaseDialogSuites();
}

TEST_F(DialogContext, WithoutTheWinHostSuiteOnlyTheResourceAccessChanges)
{
    // The switch is set back at the end, so that tests run later in the same process find the
    // suite offered.
    setSuiteOffered("ADM Win Host Suite", false);
    admWinHostSuite = nullptr;   // as at load: never acquired
    ADMResourceAccess before = resourceAccess();
    acquireDialogSuites();
    {
        DialogScope scope;
        EXPECT_EQ(admWinHostSuite, nullptr);
        EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
        EXPECT_EQ(resourceAccess(), static_cast<ADMResourceAccess>(&fixtureModule()));
        EXPECT_TRUE(templateFound(103));
    }
    releaseDialogSuites();
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
    EXPECT_EQ(resourceAccess(), before);
    EXPECT_EQ(suiteHoldCount("ADM Win Host Suite"), 0);
    EXPECT_EQ(suiteHoldCount("ADM Dialog Suite"), 0);
    setSuiteOffered("ADM Win Host Suite", true);
}

TEST_F(DialogContext, SuitesAreServedByNameAndExactVersion)
{
    const ADMSuiteAccess* access = viewerAcroViewSweetPeaTable()->GetSuiteAccess();
    const void* suite = nullptr;
    EXPECT_NE(access->AcquireSuite("ADM Dialog Suite", 6, &suite), 0);
    EXPECT_NE(access->AcquireSuite("ADM Nonesuch Suite", 1, &suite), 0);
    // Both refusals, the wrong version and the unknown name, must leave the pointer as it was.
    EXPECT_EQ(suite, nullptr);
    EXPECT_EQ(access->AcquireSuite("ADM Dialog Suite", 7, &suite), 0);
    EXPECT_EQ(suite, viewerDialogSuite());
    EXPECT_EQ(access->ReleaseSuite("ADM Dialog Suite", 7), 0);
    // One acquire allows one release, so the second is refused.
    EXPECT_NE(access->ReleaseSuite("ADM Dialog Suite", 7), 0) << "released more often than acquired";
}

}  // namespace
