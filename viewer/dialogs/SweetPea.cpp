/*
 * Hands the plug-in a table through which it acquires and releases the dialog manager's suites by
 * name and version, and reaches its own reference and resource access. An acquire looks the pair
 * up in admSuiteNames, gives out that suite's table and raises its hold count, which a release
 * lowers again. The counts and the offered flags share one array, which the functions at the end
 * set and read by name alone.
 */
#include "viewer/dialogs/SweetPea.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/PlugInReference.h"
#include "viewer/dialogs/ViewerWindows.h"

#include <cstring>

namespace {

// Both are failures; a call that succeeds gives 0.
const ASInt32 suiteNotFound = 1;
const ASInt32 suiteNotHeld = 2;

// Suites that the stand-in names but whose operations nobody calls.
struct UnusedSuite {
    char nothing;
};
const UnusedSuite unusedSuites[admSuiteCount] = {};

// The table of the suite of that index in admSuiteNames.
const void* suiteTable(int index)
{
    switch (index) {
    case admDialog:
        return viewerDialogSuite();
    case admItem:
        return viewerItemSuite();
    case admWinHost:
        return viewerWinHostSuite();
    default:
        // An address of its own for each such suite, never null, so that acquiring it still
        // succeeds.
        return &unusedSuites[index];
    }
}

struct Suite {
    bool offered = true;
    int held = 0;
};

// By their index in admSuiteNames.
Suite suites[admSuiteCount];

int suiteIndex(const char* name, ASInt32 version)
{
    for (int i = 0; i < admSuiteCount; ++i) {
        // Name and version must both match; a null name matches nothing, and so ends as
        // suiteNotFound or suiteNotHeld.
        if (name != nullptr && std::strcmp(admSuiteNames[i].name, name) == 0 && admSuiteNames[i].version == version)
            return i;
    }
    return -1;
}

Suite* findSuite(const char* name, ASInt32 version)
{
    int index = suiteIndex(name, version);
    return index >= 0 ? &suites[index] : nullptr;
}

ASInt32 HOSTCALL acquireSuite(const char* name, ASInt32 version, const void** table)
{
    int index = suiteIndex(name, version);
    if (index < 0 || !suites[index].offered || table == nullptr)
        return suiteNotFound;
    *table = suiteTable(index);
    ++suites[index].held;
    return 0;
}

ASInt32 HOSTCALL releaseSuite(const char* name, ASInt32 version)
{
    Suite* suite = findSuite(name, version);
    // Refused at zero, so a release without its acquire cannot make the count negative.
    if (suite == nullptr || suite->held == 0)
        return suiteNotHeld;
    --suite->held;
    return 0;
}

const ADMSuiteAccess suiteAccess = {acquireSuite, releaseSuite};

const ADMSuiteAccess* HOSTCALL getSuiteAccess() { return &suiteAccess; }

const AcroViewSweetPeaTable sweetPeaTable = {
    getSuiteAccess, plugInReference, plugInResourceAccess, setPlugInResourceAccess,
};

}  // namespace

const AcroViewSweetPeaTable* viewerAcroViewSweetPeaTable() { return &sweetPeaTable; }

void setSuiteOffered(const char* name, bool offered)
{
    // No break: the flag is set for every version listed under the name. Holds already taken stay
    // counted and can still be released.
    for (int i = 0; i < admSuiteCount; ++i) {
        if (std::strcmp(admSuiteNames[i].name, name) == 0)
            suites[i].offered = offered;
    }
}

int suiteHoldCount(const char* name)
{
    int held = 0;
    for (int i = 0; i < admSuiteCount; ++i) {
        if (std::strcmp(admSuiteNames[i].name, name) == 0)
            held += suites[i].held;
    }
    return held;
}
