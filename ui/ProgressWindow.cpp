#include "ProgressWindow.h"

#include "DialogContext.h"
#include "DialogItems.h"
#include "SplitHooks.h"
#include "SplitRun.h"

ADMDialogRef progressDialog;

namespace {

// Suites held for the window from progressOpen to progressClose.
bool suitesHeld;

void showCurrentPage(ADMDialogRef dialog)
{
    admItemSuite->SetIntValue(admDialogSuite->GetItem(dialog, pageCounterItem), currentPageNumber);
    admItemSuite->SetText(admDialogSuite->GetItem(dialog, sizeLabelItem), currentSizeLabel);
    admDialogSuite->Update(dialog);
}

}  // namespace

int16_t progressOpen()
{
    // A window left open by a run that a viewer error ended is closed first.
    progressClose();
    if (!dialogManagerOffered())
        return 0;
    openDialogContext();
    suitesHeld = true;
    if (dialogSuitesAcquired()) {
        progressDialog = admDialogSuite->Create(dialogPluginRef, "ADBE:CreateTXTOptions", progressWindowTemplate,
                                                ADMFloatingDialogStyle, progressWindowInit, nullptr, 0);
    }
    endDialogScope();
    return 0;
}

ASInt32 HOSTCALL progressWindowInit(ADMDialogRef dialog)
{
    progressDialog = dialog;
    admItemSuite->SetUnits(admDialogSuite->GetItem(dialog, pageCounterItem), 0);
    showCurrentPage(dialog);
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
