/*
 * Fetches the viewer's dialog suites into shared pointers and wraps calls that make dialogs, so
 * that the viewer's settings are put back afterwards. A caller checks dialogManagerOffered,
 * acquires, checks dialogSuitesAcquired, makes its dialog through inDialogScope and releases last.
 * DialogScope reads admWinHostSuite at both ends, so acquiring and releasing have to stay outside
 * it.
 */
#include "ui/DialogContext.h"

#include "host/ExceptionFrame.h"
#include "host/HostTables.h"

const ADMDialogSuite* admDialogSuite;
const ADMItemSuite* admItemSuite;
const ADMWinHostSuite* admWinHostSuite;
ADMPluginRef dialogPluginRef;

namespace {

// Suites that no dialog calls are acquired with the others all the same.
const void* uncalledSuites[admSuiteCount];

// Where the suite of that index in admSuiteNames is kept once acquired.
const void** suiteSlot(int index)
{
    // With index admItem, for example, the result is the address of admItemSuite, which
    // AcquireSuite then fills. An index without a case must be below admSuiteCount to stay inside
    // the array.
    switch (index) {
    case admDialog:
        return reinterpret_cast<const void**>(&admDialogSuite);
    case admItem:
        return reinterpret_cast<const void**>(&admItemSuite);
    case admWinHost:
        return reinterpret_cast<const void**>(&admWinHostSuite);
    default:
        return &uncalledSuites[index];
    }
}

}  // namespace

DialogScope::DialogScope() : savedResourceAccess(nullptr), savedAppWindow(nullptr)
{
    acroViewSweetPea()->GetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), &savedResourceAccess);
    if (admWinHostSuite != nullptr) {
        savedAppWindow = admWinHostSuite->GetAppWindow();
        admWinHostSuite->SetAppWindow(win()->WinAppGetModalParent(acroView()->AVAppGetActiveDoc()));
    }
    acroViewSweetPea()->SetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), moduleHandle);
}

DialogScope::~DialogScope()
{
    acroViewSweetPea()->SetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), savedResourceAccess);
    if (admWinHostSuite != nullptr)
        admWinHostSuite->SetAppWindow(savedAppWindow);
}

void inDialogScope(void (*call)(void* data), void* data)
{
    ASInt32 errorCode = 0;
    bool ranThrough;
    {
        DialogScope scope;
        ranThrough = runGuarded(call, data, errorCode);
    }
    // ASRaise jumps away without running destructors, so the error is raised only after the inner
    // block has ended and restored the settings.
    if (!ranThrough)
        core()->ASRaise(errorCode);
}

bool dialogManagerOffered() { return acroViewSweetPea() != nullptr; }

// admWinHostSuite is not required: without it DialogScope leaves the owner window alone.
bool dialogSuitesAcquired() { return admDialogSuite != nullptr && admItemSuite != nullptr; }

void acquireDialogSuites()
{
    dialogPluginRef = acroViewSweetPea()->GetPluginRef();
    for (int i = 0; i < admSuiteCount; ++i)
        acroViewSweetPea()->GetSuiteAccess()->AcquireSuite(admSuiteNames[i].name, admSuiteNames[i].version,
                                                          suiteSlot(i));
}

void releaseDialogSuites()
{
    for (const ADMSuiteName& suite : admSuiteNames)
        acroViewSweetPea()->GetSuiteAccess()->ReleaseSuite(suite.name, suite.version);
}
