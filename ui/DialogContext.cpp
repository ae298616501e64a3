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
const void* admBasicSuite;
const void* admListSuite;
const void* admEntrySuite;
const void* admImageSuite;
const void* admIconSuite;
const void* admDialogGroupSuite;
const void* admDrawerSuite;
const void* admNotifierSuite;
const void* admTrackerSuite;
const void* admHierarchyListSuite;
const void* admListEntrySuite;

struct SuiteEntry {
    const char* name;
    ASInt32 version;
    const void** pointer;
};

const SuiteEntry suites[] = {
    {"ADM Basic Suite", 7, &admBasicSuite},
    {"ADM Dialog Suite", 7, reinterpret_cast<const void**>(&admDialogSuite)},
    {"ADM Item Suite", 6, reinterpret_cast<const void**>(&admItemSuite)},
    {"ADM List Suite", 3, &admListSuite},
    {"ADM Entry Suite", 5, &admEntrySuite},
    {"ADM Image Suite", 2, &admImageSuite},
    {"ADM Icon Suite", 2, &admIconSuite},
    {"ADM Dialog Group Suite", 3, &admDialogGroupSuite},
    {"ADM Drawer Suite", 4, &admDrawerSuite},
    {"ADM Notifier Suite", 2, &admNotifierSuite},
    {"ADM Tracker Suite", 1, &admTrackerSuite},
    {"ADM Hierarchy List Suite", 3, &admHierarchyListSuite},
    {"ADM List Entry Suite", 4, &admListEntrySuite},
    {"ADM Win Host Suite", 4, reinterpret_cast<const void**>(&admWinHostSuite)},
};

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
    for (const SuiteEntry& suite : suites)
        acroViewSweetPea()->GetSuiteAccess()->AcquireSuite(suite.name, suite.version, suite.pointer);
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
    for (const SuiteEntry& suite : suites)
        acroViewSweetPea()->GetSuiteAccess()->ReleaseSuite(suite.name, suite.version);
}

void closeDialogContext()
{
    endDialogScope();
    releaseDialogSuites();
}
