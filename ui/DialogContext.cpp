#include "DialogContext.h"

#include "HostTables.h"

#include <new>

const ADMDialogSuite* admDialogSuite;
const ADMItemSuite* admItemSuite;
const ADMWinHostSuite* admWinHostSuite;
ADMPluginRef dialogPluginRef;
DialogScope* currentDialogScope;

namespace {

// Suites that no dialog calls are acquired with the others all the same.
const void* uncalledSuites[admSuiteCount];

// Where the suite of that index in admSuiteNames is kept once acquired.
const void** suiteSlot(int index)
{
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

DialogScope::DialogScope(AVDoc view, HostModule module) : savedResourceAccess(nullptr), savedAppWindow(nullptr)
{
    acroViewSweetPea()->GetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), &savedResourceAccess);
    if (admWinHostSuite != nullptr) {
        savedAppWindow = admWinHostSuite->GetAppWindow();
        if (view == nullptr)
            view = acroView()->AVAppGetActiveDoc();
        admWinHostSuite->SetAppWindow(win()->WinAppGetModalParent(view));
    }
    this->module = module != nullptr ? module : moduleHandle;
    acroViewSweetPea()->SetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), this->module);
}

DialogScope::~DialogScope()
{
    acroViewSweetPea()->SetPluginResourceAccess(acroViewSweetPea()->GetPluginRef(), savedResourceAccess);
    if (admWinHostSuite != nullptr)
        admWinHostSuite->SetAppWindow(savedAppWindow);
}

bool dialogManagerOffered() { return acroViewSweetPea() != nullptr; }

bool dialogSuitesAcquired() { return admDialogSuite != nullptr && admItemSuite != nullptr; }

void openDialogContext()
{
    dialogPluginRef = acroViewSweetPea()->GetPluginRef();
    for (int i = 0; i < admSuiteCount; ++i)
        acroViewSweetPea()->GetSuiteAccess()->AcquireSuite(admSuiteNames[i].name, admSuiteNames[i].version,
                                                          suiteSlot(i));
    delete currentDialogScope;
    currentDialogScope = new (std::nothrow) DialogScope(nullptr, nullptr);
}

void endDialogScope()
{
    delete currentDialogScope;
    currentDialogScope = nullptr;
}

void releaseDialogSuites()
{
    for (const ADMSuiteName& suite : admSuiteNames)
        acroViewSweetPea()->GetSuiteAccess()->ReleaseSuite(suite.name, suite.version);
}

void closeDialogContext()
{
    endDialogScope();
    releaseDialogSuites();
}
