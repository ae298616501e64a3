/* The whole boundary between the plug-in and the viewer: handles, records,
   host function tables and the dialog manager's suites. Plain C so that either
   side can be built by any compiler; every entry says what it gives back and
   who owns it. A table offered at a version never changes shape. */
#ifndef TOBRINEL_HOST_INTERFACE_H
#define TOBRINEL_HOST_INTERFACE_H

#include <setjmp.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define HOSTCALL __cdecl
#else
#define HOSTCALL
#endif

typedef int16_t ASBool;     /* 1 true, 0 false */
typedef uint16_t ASAtom;    /* stands for a text; 0 is never a valid atom */
typedef int32_t ASInt32;
typedef uint32_t ASVersion;
typedef int32_t ASFixed;    /* 16.16 fixed point */

/* A media box: left, top, right, bottom, in the page's own units (points
   while its user unit is 1). */
typedef struct ASFixedRect {
    ASFixed left;
    ASFixed top;
    ASFixed right;
    ASFixed bottom;
} ASFixedRect;

/* Opaque viewer objects; the plug-in never looks inside, except that a path
   object of the default file system reads as its NUL-terminated platform path. */
typedef struct ASExtensionRec* ASExtension;
typedef struct ASCallbackRec* ASCallback;
typedef struct ASFileRec* ASFile;
typedef struct ASFileSysRec* ASFileSys;
typedef struct ASPathNameRec* ASPathName;
typedef struct AVDocRec* AVDoc;
typedef struct PDDocRec* PDDoc;
typedef struct PDPageRec* PDPage;
typedef struct AVToolBarRec* AVToolBar;
typedef struct AVToolButtonRec* AVToolButton;
typedef struct AVMenubarRec* AVMenubar;
typedef struct AVMenuRec* AVMenu;
typedef struct AVMenuItemRec* AVMenuItem;
typedef void* HostWindow;   /* a Windows HWND */
typedef void* HostModule;   /* a Windows HINSTANCE / HMODULE */
typedef void* HostBitmap;   /* a Windows HBITMAP */

/* PDDocInsertPages: append after the last page; insert flag that brings along
   the bookmarks pointing at the inserted pages. */
#define PDLastPage (-2)
#define PDInsertBookmarks 1
/* PDDocSave: full rewrite (1), binary allowed (16), drop unreferenced objects (32). */
#define PDSaveFull 1
#define PDSaveBinaryOK 16
#define PDSaveCollectGarbage 32

/* Host errors. A failing host operation does not return: the viewer calls the
   restore procedure of the innermost pushed frame, which must not return either
   (it jumps back to the frame's save point with a nonzero result). Frames that
   such a jump crosses must hold no objects with destructors. */
typedef struct ASExceptionFrame {
    jmp_buf jumpBuffer;
    ASInt32 errorCode;
} ASExceptionFrame;
typedef void(HOSTCALL* ASRestoreProc)(ASExceptionFrame* frame, ASInt32 errorCode);

/* Procedures that the viewer calls back, always through an ASCallback. */
typedef void(HOSTCALL* AVExecuteProc)(void* clientData);
typedef ASBool(HOSTCALL* AVComputeEnabledProc)(void* clientData);
typedef ASBool(HOSTCALL* PIHandshakeProc)(void);

/* "Core", handed over in the SetupRecord. */
#define CoreTableVersion 0x20000u
typedef struct CoreTable {
    ASAtom(HOSTCALL* ASAtomFromString)(const char* text);
    /* Wraps a procedure for the viewer; owned by the viewer, never destroyed. */
    ASCallback(HOSTCALL* ASCallbackCreate)(ASExtension owner, void* procedure);
    /* The named table at exactly that version, or null. */
    const void*(HOSTCALL* ASExtensionMgrGetHFT)(ASAtom tableName, ASVersion version);
    void(HOSTCALL* ASPushExceptionFrame)(ASExceptionFrame* frame, ASRestoreProc restore);
    void(HOSTCALL* ASPopExceptionFrame)(void);
    /* Frees memory that a host operation handed over (ASFileSysDIPathFromPath). */
    void(HOSTCALL* ASfree)(void* memory);
    /* Raises an error again from inside a frame's failure path; never returns. */
    void(HOSTCALL* ASRaise)(ASInt32 errorCode);
} CoreTable;

/* "AcroSupport". */
typedef struct AcroSupportTable {
    ASFileSys(HOSTCALL* ASGetDefaultFileSys)(void);
    /* A new path object for pathText; the caller releases it. fileSys null = default. */
    ASPathName(HOSTCALL* ASFileSysCreatePathName)(ASFileSys fileSys, ASAtom pathSpecType,
                                                   const void* pathText, const void* reserved);
    /* Device-independent text of the path ("/C/dir/file"), to be given back with
       ASfree; null when there is none. */
    char*(HOSTCALL* ASFileSysDIPathFromPath)(ASFileSys fileSys, ASPathName path, ASPathName relativeTo);
    void(HOSTCALL* ASFileSysReleasePath)(ASFileSys fileSys, ASPathName path);
    /* A new path object of the open file; the caller releases it. */
    ASPathName(HOSTCALL* ASFileAcquirePathName)(ASFile file);
} AcroSupportTable;

/* "PDModel". From version 0x70000 the table goes on with the entries marked
   so; a table obtained at an older version ends before them. */
#define PDModelUserUnitVersion 0x70000u
typedef struct PDModelTable {
    /* The file the document was opened from; null when it has none. */
    ASFile(HOSTCALL* PDDocGetFile)(PDDoc doc);
    /* A new empty document, owned by the caller until PDDocClose. */
    PDDoc(HOSTCALL* PDDocCreate)(void);
    void(HOSTCALL* PDDocClose)(PDDoc doc);
    ASInt32(HOSTCALL* PDDocGetNumPages)(PDDoc doc);
    /* The page at a zero-based index; given back with PDPageRelease. */
    PDPage(HOSTCALL* PDDocAcquirePage)(PDDoc doc, ASInt32 pageIndex);
    void(HOSTCALL* PDPageRelease)(PDPage page);
    /* The box in the page's own units (points only while its user unit is 1). */
    void(HOSTCALL* PDPageGetMediaBox)(PDPage page, ASFixedRect* box);
    void(HOSTCALL* PDDocInsertPages)(PDDoc target, ASInt32 afterPage, PDDoc source,
                                      ASInt32 firstPage, ASInt32 pageCount, uint16_t insertFlags,
                                      void* progressMonitor, void* monitorData,
                                      void* cancelProc, void* cancelData);
    void(HOSTCALL* PDDocSave)(PDDoc doc, uint16_t saveFlags, ASPathName path, ASFileSys fileSys,
                               void* progressMonitor, void* monitorData);
    /* Keeps the document open until the matching PDDocRelease, even when the
       user closes its view in the meantime. */
    void(HOSTCALL* PDDocAcquire)(PDDoc doc);
    void(HOSTCALL* PDDocRelease)(PDDoc doc);
    /* From 0x70000: how many points one unit of the page's boxes is; 1 when
       the page sets no usable user unit. */
    double(HOSTCALL* PDPageGetUserUnitSize)(PDPage page);
} PDModelTable;

/* "AcroView". */
typedef struct AcroViewTable {
    void(HOSTCALL* AVAlertNote)(const char* message);
    ASBool(HOSTCALL* AVAlertConfirm)(const char* question);
    /* The front document view, or null. */
    AVDoc(HOSTCALL* AVAppGetActiveDoc)(void);
    PDDoc(HOSTCALL* AVDocGetPDDoc)(AVDoc view);
    AVToolBar(HOSTCALL* AVAppGetToolBar)(void);
    AVMenubar(HOSTCALL* AVAppGetMenubar)(void);
    /* The button of that name on the tool bar, or null. */
    AVToolButton(HOSTCALL* AVToolBarGetButtonByName)(AVToolBar toolBar, ASAtom name);
    AVToolButton(HOSTCALL* AVToolButtonNew)(ASAtom name, HostBitmap icon, ASBool longOnly, ASBool marked);
    void(HOSTCALL* AVToolBarAddButton)(AVToolBar toolBar, AVToolButton button, ASBool before,
                                        AVToolButton neighbour);
    void(HOSTCALL* AVToolButtonSetExecuteProc)(AVToolButton button, ASCallback proc, void* clientData);
    void(HOSTCALL* AVToolButtonSetHelpText)(AVToolButton button, const char* text);
    /* Takes the button off its tool bar. */
    void(HOSTCALL* AVToolButtonRemove)(AVToolButton button);
    /* The menu of that name, acquired (give back with AVMenuRelease), or null. */
    AVMenu(HOSTCALL* AVMenubarAcquireMenuByName)(AVMenubar menubar, const char* name);
    void(HOSTCALL* AVMenuRelease)(AVMenu menu);
    AVMenuItem(HOSTCALL* AVMenuItemNew)(const char* title, const char* name, AVMenu submenu,
                                        ASBool longMenusOnly, char shortcut, ASInt32 flags,
                                        HostBitmap icon, ASExtension owner);
    void(HOSTCALL* AVMenuAddMenuItem)(AVMenu menu, AVMenuItem item, ASInt32 position);
    void(HOSTCALL* AVMenuItemSetExecuteProc)(AVMenuItem item, ASCallback proc, void* clientData);
    void(HOSTCALL* AVMenuItemSetComputeEnabledProc)(AVMenuItem item, ASCallback proc, void* clientData);
} AcroViewTable;

/* "Win". */
typedef struct WinTable {
    /* The viewer window that owns modal dialogs for the view (null: the active one). */
    HostWindow(HOSTCALL* WinAppGetModalParent)(AVDoc view);
} WinTable;

/* The dialog manager, reached through "AcroViewSweetPea". */
typedef struct ADMPluginRec* ADMPluginRef;
typedef struct ADMDialogRec* ADMDialogRef;
typedef struct ADMItemRec* ADMItemRef;
typedef struct ADMNotifierRec* ADMNotifierRef;
typedef void* ADMResourceAccess;
typedef ASInt32(HOSTCALL* ADMDialogInitProc)(ADMDialogRef dialog);
typedef void(HOSTCALL* ADMItemNotifyProc)(ADMItemRef item, ADMNotifierRef notifier);

#define ADMModalDialogStyle 0
#define ADMFloatingDialogStyle 2

typedef struct ADMSuiteAccess {
    /* Fills *suite with the named suite at that version; 0 on success. */
    ASInt32(HOSTCALL* AcquireSuite)(const char* name, ASInt32 version, const void** suite);
    ASInt32(HOSTCALL* ReleaseSuite)(const char* name, ASInt32 version);
} ADMSuiteAccess;

typedef struct ADMDialogSuite {
    /* Returns the id of the item that ended the dialog. */
    ASInt32(HOSTCALL* Modal)(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32 style,
                             ADMDialogInitProc init, void* userData, ASInt32 options);
    /* A modeless dialog, or null; lives until Destroy. */
    ADMDialogRef(HOSTCALL* Create)(ADMPluginRef plugin, const char* name, ASInt32 templateId,
                                   ASInt32 style, ADMDialogInitProc init, void* userData, ASInt32 options);
    void(HOSTCALL* Destroy)(ADMDialogRef dialog);
    void(HOSTCALL* Update)(ADMDialogRef dialog);
    void(HOSTCALL* SetText)(ADMDialogRef dialog, const char* text);
    ADMItemRef(HOSTCALL* GetItem)(ADMDialogRef dialog, ASInt32 itemId);
    void(HOSTCALL* SetDefaultItemID)(ADMDialogRef dialog, ASInt32 itemId);
    void(HOSTCALL* SetCancelItemID)(ADMDialogRef dialog, ASInt32 itemId);
} ADMDialogSuite;

typedef struct ADMItemSuite {
    void(HOSTCALL* SetNotifyProc)(ADMItemRef item, ADMItemNotifyProc proc);
    void(HOSTCALL* DefaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
    ADMDialogRef(HOSTCALL* GetDialog)(ADMItemRef item);
    void(HOSTCALL* SetText)(ADMItemRef item, const char* text);
    /* 0: numbers show as plain whole numbers without a unit. */
    void(HOSTCALL* SetUnits)(ADMItemRef item, ASInt32 units);
    ASBool(HOSTCALL* GetBooleanValue)(ADMItemRef item);
    void(HOSTCALL* SetIntValue)(ADMItemRef item, ASInt32 value);
} ADMItemSuite;

typedef struct ADMWinHostSuite {
    HostWindow(HOSTCALL* GetAppWindow)(void);
    void(HOSTCALL* SetAppWindow)(HostWindow window);
} ADMWinHostSuite;

/* "AcroViewSweetPea". */
typedef struct AcroViewSweetPeaTable {
    const ADMSuiteAccess*(HOSTCALL* GetSuiteAccess)(void);
    ADMPluginRef(HOSTCALL* GetPluginRef)(void);
    void(HOSTCALL* GetPluginResourceAccess)(ADMPluginRef plugin, ADMResourceAccess* access);
    void(HOSTCALL* SetPluginResourceAccess)(ADMPluginRef plugin, ADMResourceAccess access);
} AcroViewSweetPeaTable;

/* Handshake records. */
typedef struct EntryRecord {
    uint32_t size;
    HostModule moduleHandle;
} EntryRecord;

typedef struct SetupRecord {
    ASVersion version;
    ASExtension extensionId;
    const CoreTable* coreTable;
    ASCallback handshakeCallback;
} SetupRecord;

typedef struct HandshakeRecord {
    uint32_t size;
    uint16_t reserved;
    ASAtom appName;
    ASCallback exportTables;
    ASCallback importReplaceRegister;
    ASCallback init;
    ASCallback unload;
} HandshakeRecord;

typedef ASBool(HOSTCALL* PISetupProc)(ASVersion version, SetupRecord* record);
typedef ASBool(HOSTCALL* PIDescribeProc)(ASVersion version, HandshakeRecord* record);

/* The plug-in's one exported entry, looked up by the name PlugInMainName:
   answers the handshake version it accepts and hands back its setup procedure. */
typedef ASBool(HOSTCALL* PIMainProc)(ASVersion requestedVersion, ASVersion* acceptedVersion,
                                     PISetupProc* setupProcedure, EntryRecord* entryRecord);

#define HandshakeVersion 0x20000u

#ifdef __cplusplus
}
#endif

#endif
