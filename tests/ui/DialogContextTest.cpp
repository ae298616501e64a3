// The plug-in's dialog context against the stand-in's dialog manager.
#include "DialogContext.h"
#include "DialogFixtures.h"
#include "DialogManager.h"
#include "HostTables.h"
#include "SweetPea.h"
#include "ViewerWindows.h"

#include <gtest/gtest.h>

namespace {

const char* const suiteNames[] = {
    "ADM Basic Suite",        "ADM Dialog Suite",         "ADM Item Suite",       "ADM List Suite",
    "ADM Entry Suite",        "ADM Image Suite",          "ADM Icon Suite",       "ADM Dialog Group Suite",
    "ADM Drawer Suite",       "ADM Notifier Suite",       "ADM Tracker Suite",    "ADM Hierarchy List Suite",
    "ADM List Entry Suite",   "ADM Win Host Suite",
};

int someWindow;
const HostWindow otherWindow = &someWindow;

class DialogContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectDialogHost();
        viewerWinHostSuite()->SetAppWindow(otherWindow);
    }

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

TEST_F(DialogContext, TemplatesAreFoundOnlyInsideTheScope)
{
    ADMResourceAccess before = resourceAccess();
    EXPECT_FALSE(templateFound(103)) << "the plug-in has not pointed the dialog manager at its module";
    openDialogContext();
    EXPECT_EQ(resourceAccess(), static_cast<ADMResourceAccess>(&fixtureModule()));
    EXPECT_TRUE(templateFound(103));
    EXPECT_TRUE(templateFound(104));
    EXPECT_FALSE(templateFound(105)) << "no such template in the module";
    closeDialogContext();
    EXPECT_EQ(resourceAccess(), before);
    EXPECT_FALSE(templateFound(103));
}

TEST_F(DialogContext, DialogsBelongToTheViewerWindowWhileTheScopeLives)
{
    openDialogContext();
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), viewerFrameWindow());
    ADMDialogRef dialog = admDialogSuite->Create(dialogPluginRef, "ADBE:Test", 104, ADMFloatingDialogStyle, nullptr,
                                                 nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->owner, viewerFrameWindow());
    admDialogSuite->Destroy(dialog);
    closeDialogContext();
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
}

TEST_F(DialogContext, TwoOpeningsAndOneClosing)
{
    ADMResourceAccess before = resourceAccess();
    openDialogContext();
    openDialogContext();
    EXPECT_NE(currentDialogScope, nullptr);
    for (const char* name : suiteNames)
        EXPECT_EQ(suiteHoldCount(name), 2) << name;
    closeDialogContext();
    EXPECT_EQ(currentDialogScope, nullptr);
    EXPECT_EQ(resourceAccess(), before) << "the values the first scope saved";
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
    for (const char* name : suiteNames)
        EXPECT_EQ(suiteHoldCount(name), 1) << name;
    releaseDialogSuites();
    for (const char* name : suiteNames)
        EXPECT_EQ(suiteHoldCount(name), 0) << name;
}

TEST_F(DialogContext, WithoutTheWinHostSuiteOnlyTheResourceAccessChanges)
{
    setSuiteOffered("ADM Win Host Suite", false);
    admWinHostSuite = nullptr;   // as at load: never acquired
    ADMResourceAccess before = resourceAccess();
    openDialogContext();
    EXPECT_EQ(admWinHostSuite, nullptr);
    EXPECT_EQ(viewerWinHostSuite()->GetAppWindow(), otherWindow);
    EXPECT_EQ(resourceAccess(), static_cast<ADMResourceAccess>(&fixtureModule()));
    EXPECT_TRUE(templateFound(103));
    closeDialogContext();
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
    EXPECT_EQ(suite, nullptr);
    EXPECT_EQ(access->AcquireSuite("ADM Dialog Suite", 7, &suite), 0);
    EXPECT_EQ(suite, viewerDialogSuite());
    EXPECT_EQ(access->ReleaseSuite("ADM Dialog Suite", 7), 0);
    EXPECT_NE(access->ReleaseSuite("ADM Dialog Suite", 7), 0) << "released more often than acquired";
}

}  // namespace
