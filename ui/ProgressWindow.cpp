#include "ui/ProgressWindow.h"

#include "resources/ResourceNumbers.h"
#include "split/SplitHooks.h"
#include "split/SplitRun.h"
#include "ui/DialogContext.h"

ADMDialogRef progressDialog;

namespace {

// Suites held for the window from progressOpen to progressClose.
bool suitesHeld;

void showCurrentPage(ADMDialogRef dialog)
{
    admItemSuite->SetIntValue(admDialogSuite->GetItem(dialog, PageCounterItem), currentPageNumber);
    admItemSuite->SetText(admDialogSuite->GetItem(dialog, SizeLabelItem), currentSizeLabel);
    admDialogSuite->Update(dialog);
}

// Keeps the window, shows numbers without a unit and the current page.
ASInt32 HOSTCALL progressWindowInit(ADMDialogRef dialog)
{
    progressDialog = dialog;
    admItemSuite->SetUnits(admDialogSuite->GetItem(dialog, PageCounterItem), 0);
    showCurrentPage(dialog);
    return 0;
}

void createProgressWindow(void*)
{
    progressDialog = admDialogSuite->Create(dialogPluginRef, "ADBE:CreateTXTOptions", ProgressWindowTemplate,
                                            ADMFloatingDialogStyle, progressWindowInit, nullptr, 0);
}

}  // namespace

int16_t progressOpen()
{
    // A window left open by a run that a viewer error ended is closed first.
    progressClose();
    if (!dialogManagerOffered())
        return 0;
    acquireDialogSuites();
    suitesHeld = true;
    if (dialogSuitesAcquired())
        inDialogScope(createProgressWindow, nullptr);
    return 0;
}


int16_t progressShowPage()
{
    if (progressDialog != nullptr)
        showCurrentPage(progressDialog);
    return 0;
}

void progressClose()
{
    if (progressDialog != nullptr) {
        admDialogSuite->Destroy(progressDialog);
        progressDialog = nullptr;
    }
    if (suitesHeld) {
        suitesHeld = false;
        releaseDialogSuites();
    }
}
