/* The names that the plug-in and the viewer must spell alike: the exported
   entry, the host function tables, the dialog manager's suites, the path type,
   and the tool bar, menus and items that the plug-in adds to. Plain C, like
   HostInterface.h. */
#ifndef TOBRINEL_BOUNDARY_NAMES_H
#define TOBRINEL_BOUNDARY_NAMES_H

#include "host/boundary/HostInterface.h"

/* The entry of type PIMainProc that the viewer looks up in the plug-in's module. */
#define PlugInMainName "PlugInMain"

/* The host function tables that a plug-in may import, in the order the
   plug-in looks them up; ASExtensionMgrGetHFT takes the name. */
enum HostTableIndex {
    acroSupportTable,
    cosTable,
    pdModelTable,
    pdfEditWriteTable,
    pdfEditReadTable,
    pdSysFontTable,
    pagePDEContentTable,
    acroViewTable,
    pdsWriteTable,
    pdsReadTable,
    winTable,
    asExtraTable,
    acroViewSweetPeaTable,
    pdMetadataTable,
    hostTableCount
};

static const char* const hostTableNames[hostTableCount] = {
    "AcroSupport", "Cos",     "PDModel", "PDFEditWrite", "PDFEditRead", "PDSysFont",        "PagePDEContent",
    "AcroView",    "PDSWrite", "PDSRead", "Win",          "ASExtra",     "AcroViewSweetPea", "PDMetadata",
};

/* The dialog manager's suites, by the name and version AcquireSuite takes. */
enum ADMSuiteIndex {
    admBasic,
    admDialog,
    admItem,
    admList,
    admEntry,
    admImage,
    admIcon,
    admDialogGroup,
    admDrawer,
    admNotifier,
    admTracker,
    admHierarchyList,
    admListEntry,
    admWinHost,
    admSuiteCount
};

typedef struct ADMSuiteName {
    const char* name;
    ASInt32 version;
} ADMSuiteName;

static const ADMSuiteName admSuiteNames[admSuiteCount] = {
    {"ADM Basic Suite", 7},    {"ADM Dialog Suite", 7},      {"ADM Item Suite", 6},
    {"ADM List Suite", 3},     {"ADM Entry Suite", 5},       {"ADM Image Suite", 2},
    {"ADM Icon Suite", 2},     {"ADM Dialog Group Suite", 3}, {"ADM Drawer Suite", 4},
    {"ADM Notifier Suite", 2}, {"ADM Tracker Suite", 1},     {"ADM Hierarchy List Suite", 3},
    {"ADM List Entry Suite", 4}, {"ADM Win Host Suite", 4},
};

/* The path type of ASFileSysCreatePathName whose text is a platform path. */
static const char cstringPathType[] = "Cstring";

/* The viewer's menus that the plug-in adds its items to, and the tool-bar
   button that its own button stands before. */
static const char extensionsMenuName[] = "Extensions";
static const char aboutExtensionsMenuName[] = "AboutExtensions";
static const char endToolsGroupName[] = "endToolsGroup";

/* The plug-in's language-independent name, shared by its button, its command
   item and its Options dialog; and the name of its About item. */
static const char plugInName[] = "ADBE:Tobrinel";
static const char aboutItemName[] = "ADBE:AboutTobrinel";
/* The plug-in's "Count page sizes..." item. */
static const char censusItemName[] = "ADBE:TobrinelCensus";

#endif
