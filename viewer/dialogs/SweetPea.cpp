#include "SweetPea.h"

#include "DialogManager.h"
#include "ViewerWindows.h"

#include <cstring>

namespace {

const ASInt32 suiteNotFound = 1;
const ASInt32 suiteNotHeld = 2;

// Suites that the stand-in names but whose operations nobody calls.
struct UnusedSuite {
    char nothing;
};
const UnusedSuite unusedSuites[11] = {};

struct Suite {
    const char* name;
    ASInt32 version;
    const void* table;
    bool offered;
    int held;
};

Suite suites[] = {
    {"ADM Basic Suite", 7, &unusedSuites[0], true, 0},
    {"ADM Dialog Suite", 7, viewerDialogSuite(), true, 0},
    {"ADM Item Suite", 6, viewerItemSuite(), true, 0},
    {"ADM List Suite", 3, &unusedSuites[1], true, 0},
    {"ADM Entry Suite", 5, &unusedSuites[2], true, 0},
    {"ADM Image Suite", 2, &unusedSuites[3], true, 0},
    {"ADM Icon Suite", 2, &unusedSuites[4], true, 0},
    {"ADM Dialog Group Suite", 3, &unusedSuites[5], true, 0},
    {"ADM Drawer Suite", 4, &unusedSuites[6], true, 0},
    {"ADM Notifier Suite", 2, &unusedSuites[7], true, 0},
    {"ADM Tracker Suite", 1, &unusedSuites[8], true, 0},
    {"ADM Hierarchy List Suite", 3, &unusedSuites[9], true, 0},
    {"ADM List Entry Suite", 4, &unusedSuites[10], true, 0},
    {"ADM Win Host Suite", 4, viewerWinHostSuite(), true, 0},
};

Suite* findSuite(const char* name, ASInt32 version)
{
    for (Suite& suite : suites) {
        if (name != nullptr && std::strcmp(suite.name, name) == 0 && suite.version == version)
            return &suite;
    }
    return nullptr;
}

ASInt32 HOSTCALL acquireSuite(const char* name, ASInt32 version, const void** table)
{
    Suite* suite = findSuite(name, version);
    if (suite == nullptr || !suite->offered || table == nullptr)
        return suiteNotFound;
    *table = suite->table;
    ++suite->held;
    return 0;
}

ASInt32 HOSTCALL releaseSuite(const char* name, ASInt32 version)
{
    Suite* suite = findSuite(name, version);
    if (suite == nullptr || suite->held == 0)
        return suiteNotHeld;
    --suite->held;
    return 0;
}

const ADMSuiteAccess suiteAccess = {acquireSuite, releaseSuite};

ADMPluginRec plugIn = {nullptr};

const ADMSuiteAccess* HOSTCALL getSuiteAccess() { return &suiteAccess; }

ADMPluginRef HOSTCALL getPluginRef() { return &plugIn; }

void HOSTCALL getPluginResourceAccess(ADMPluginRef plugin, ADMResourceAccess* access)
{
    if (plugin == &plugIn && access != nullptr)
        *access = plugIn.resourceAccess;
}

void HOSTCALL setPluginResourceAccess(ADMPluginRef plugin, ADMResourceAccess access)
{
    if (plugin == &plugIn)
        plugIn.resourceAccess = access;
}

const AcroViewSweetPeaTable sweetPeaTable = {
    getSuiteAccess, getPluginRef, getPluginResourceAccess, setPluginResourceAccess,
};

}  // namespace

const AcroViewSweetPeaTable* viewerAcroViewSweetPeaTable() { return &sweetPeaTable; }

ADMResourceAccess resourceAccessOf(ADMPluginRef plugin) { return plugin == &plugIn ? plugIn.resourceAccess : nullptr; }

void setSuiteOffered(const char* name, bool offered)
{
    for (Suite& suite : suites) {
        if (std::strcmp(suite.name, name) == 0)
            suite.offered = offered;
    }
}

int suiteHoldCount(const char* name)
{
    int held = 0;
    for (const Suite& suite : suites) {
        if (std::strcmp(suite.name, name) == 0)
            held += suite.held;
    }
    return held;
}
