/*
 * Takes the plug-in through one whole session as a viewer would: load, handshake, init, a split
 * from the tool button, a census from the menu, unload. The host modules record what the plug-in
 * does, and the check functions compare those records with the expected values at the top. The
 * order matters, because the records build up over the run: the split is checked before the census
 * adds its note. A failed step that later ones cannot do without ends the scenario early.
 */
#include "tests/windows/host/SplitScenario.h"

#include "tests/windows/host/Checks.h"
#include "tests/windows/host/DialogAnswers.h"
#include "tests/windows/host/HostCore.h"
#include "tests/windows/host/HostDialogs.h"
#include "tests/windows/host/HostDocuments.h"
#include "tests/windows/host/HostView.h"
#include "tests/windows/host/PlugInLoader.h"

#include <windows.h>

#include <cstdio>

namespace {

const char testFolder[] = "C:\\tobrinel-test";
const char sourcePath[] = "C:\\tobrinel-test\\plan.pdf";
const char reportPath[] = "C:\\tobrinel-test\\plan_split_report.txt";

// Sizes are points in 16.16 fixed point: 595 is stored as 595 * 65536 = 38993920.
ASFixedRect pageBox(int width, int height) { return {0, height << 16, width << 16, 0}; }

// A4, Letter, A4.
const std::vector<ASFixedRect> sourcePages = {pageBox(595, 842), pageBox(612, 792), pageBox(595, 842)};

struct ExpectedSave {
    const char* path;
    std::vector<int> sourcePages;
};

// The labels are inches at 72 points each: 595 / 72 = 8.26 and 842 / 72 = 11.69. Pages 1 and 3
// share a size and so a file, and the files come in the order in which their sizes first appear.
const ExpectedSave expectedSaves[] = {
    {"C:\\tobrinel-test\\plan_8.26x11.69.pdf", {1, 3}},
    {"C:\\tobrinel-test\\plan_8.50x11.00.pdf", {2}},
};

// Compared byte for byte, so spaces, dashes and CR LF all count.
const char expectedReport[] =
    "Tobrinel v1.02\r\n"
    "-------------------------\r\n"
    "\r\n"
    "PDF Filename          : C:\\tobrinel-test\\plan.pdf\r\n"
    "Total Pages           : 3\r\n"
    "\r\n"
    "Split to file(s)\r\n"
    "----------------\r\n"
    "C:\\tobrinel-test\\plan_8.26x11.69.pdf = 2 Pages\r\n"
    "C:\\tobrinel-test\\plan_8.50x11.00.pdf = 1 Pages\r\n";

const char expectedCensusNote[] =
    "Page sizes of \"C:\\tobrinel-test\\plan.pdf\": 3 pages\n"
    "\"8.26x11.69\" = 2 Pages -> \"C:\\tobrinel-test\\plan_8.26x11.69.pdf\" (pages 1, 3)\n"
    "\"8.50x11.00\" = 1 Pages -> \"C:\\tobrinel-test\\plan_8.50x11.00.pdf\" (pages 2)";

// One entry for each source page, in page order, so a size label comes back when its size does.
const ProgressShown expectedProgress[] = {{"1", "8.26x11.69"}, {"2", "8.50x11.00"}, {"3", "8.26x11.69"}};

const uint16_t expectedSaveFlags = PDSaveFull | PDSaveBinaryOK | PDSaveCollectGarbage;

// 16 characters are enough for "0x", eight digits and the NUL.
std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Lists are compared as one text, so a failed check can show both lists whole. {"a", "b"} gives "a
// | b", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : " | ") + text;
    return all;
}

// Number lists go through the overload for texts: {1, 3} gives "1 | 3". Lists of different number
// types can thus be compared with each other.
template <typename Number>
std::string joined(const std::vector<Number>& numbers)
{
    std::vector<std::string> texts;
    for (Number number : numbers)
        texts.push_back(std::to_string(number));
    return joined(texts);
}

// The whole file as bytes; empty with found false when it cannot be read.
std::string fileBytes(const std::string& path, bool& found)
{
    std::string bytes;
    // Binary mode, so that CR LF reaches the comparison unchanged.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    found = file != nullptr;
    if (!found)
        return bytes;
    char buffer[4096];
    size_t got;
    // Appended by count, so a zero byte does not cut the content short.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

void checkFileBytes(const std::string& path, const std::string& expected, const std::string& what)
{
    bool found = false;
    std::string bytes = fileBytes(path, found);
    // The bytes are compared only when the file is there, so a missing file fails one check
    // instead of two.
    if (check(found, what + ": " + path + " exists on the Wine drive"))
        checkEqual(bytes, expected, what + ": bytes of " + path);
}

// runInHostFrame passes a single void pointer and the step returns nothing, so the callback and
// its result travel together in this record.
struct CallbackCall {
    ASCallback callback;
    ASBool result;
};

void callHandshakeCallback(void* data)
{
    CallbackCall* call = static_cast<CallbackCall*>(data);
    call->result = runHandshakeCallback(call->callback);
}

// Runs a life-cycle callback in a host frame; true when it ran through and returned true.
bool runLifeCycle(ASCallback callback, const std::string& name)
{
    // The result starts at 0, so a callback broken off by a host error does not look like one that
    // returned true.
    CallbackCall call = {callback, 0};
    ASInt32 error = runInHostFrame(callHandshakeCallback, &call);
    bool ran = check(error == 0, name + " runs without a host error", "error " + std::to_string(error));
    // Refers to the most recent step, so it has to be asked before another one runs in a host
    // frame.
    checkEqual(framesLeftByLastStep(), 0, name + " pops every exception frame it pushes");
    // The return value must be exactly 1; another nonzero value fails.
    return check(ran && call.result == 1, name + " returns true") && ran;
}

// The viewer's first steps: PlugInMain, setup, describe. Gives the record
// that describe filled, or false when the handshake went wrong.
bool shakeHands(PIMainProc plugInMain, HostModule module, HandshakeRecord& handshake)
{
    // Cleared beforehand, so the values checked below can only come from the plug-in.
    ASVersion accepted = 0;
    PISetupProc setup = nullptr;
    EntryRecord entry = {sizeof entry, module};
    check(plugInMain(HandshakeVersion, &accepted, &setup, &entry) == 1, "PlugInMain returns true");
    checkEqual(accepted, 0x20000, "PlugInMain answers handshake version 0x20000");
    // Without this procedure there is nothing to call next, so the handshake ends here.
    if (!check(setup != nullptr, "PlugInMain hands back its setup procedure"))
        return false;

    // The last field goes in empty; the plug-in has to put its handshake callback there during
    // setup.
    SetupRecord record = {HandshakeVersion, hostExtensionId(), hostCoreTable(), nullptr};
    check(setup(HandshakeVersion, &record) == 1, "the setup procedure returns true");
    std::vector<std::string> asked;
    // Each request becomes text such as "name@0x50001", so one comparison covers names, versions,
    // order and number.
    for (const TableRequest& request : tableRequests())
        asked.push_back(request.name + "@" + hex(request.version));
    std::vector<std::string> expected;
    for (const char* name : hostTableNames)
        expected.push_back(std::string(name) + "@0x50001");
    checkEqual(joined(asked), joined(expected),
               "the setup procedure asks for the fourteen tables at 0x50001, in order");
    if (!check(record.handshakeCallback != nullptr, "the setup procedure leaves the handshake callback"))
        return false;
    check(callbackOwner(record.handshakeCallback) == hostExtensionId(),
          "the handshake callback belongs to the plug-in");

    // Everything but the size starts out empty, so a callback that the plug-in fails to fill in is
    // still null in the loop below.
    handshake = {sizeof handshake, 0, 0, nullptr, nullptr, nullptr, nullptr};
    check(runDescribeCallback(record.handshakeCallback, HandshakeVersion, &handshake) == 1,
          "the handshake callback returns true");
    checkEqual(atomText(handshake.appName), plugInName, "the plug-in names itself");
    const ASCallback lifeCycle[] = {handshake.exportTables, handshake.importReplaceRegister, handshake.init,
                                    handshake.unload};
    bool allThere = true;
    // Null is tested before callbackOwner is asked, and once one callback fails the rest are not
    // looked at.
    for (ASCallback callback : lifeCycle)
        allThere = allThere && callback != nullptr && callbackOwner(callback) == hostExtensionId();
    return check(allThere, "the handshake hands over four callbacks of the plug-in's own");
}

std::string bitmapSize(HostBitmap icon)
{
    BITMAP bitmap = {};
    // GetObjectA returns 0 for a handle that is not a graphics object, and a missing icon gives
    // the same "none", which no expected size equals.
    if (icon == nullptr || GetObjectA(static_cast<HBITMAP>(icon), sizeof bitmap, &bitmap) == 0)
        return "none";
    return std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight);
}

struct ExpectedItem {
    const char* menu;
    const char* title;
    const char* name;
    // Whether the item should have a compute-enabled procedure. The About item has none, so the
    // viewer side treats it as enabled at all times.
    bool hasEnableRule;
};

const ExpectedItem expectedItems[] = {
    {"Extensions", "Tobrinel", "ADBE:Tobrinel", true},
    {"Extensions", "Count page sizes...", "ADBE:TobrinelCensus", true},
    {"AboutExtensions", "Tobrinel...", "ADBE:AboutTobrinel", false},
};
// Picked by position: moving rows of expectedItems changes which items these two names mean.
const ExpectedItem& commandItem = expectedItems[0];
const ExpectedItem& censusItem = expectedItems[1];

// The plug-in's item in its menu; null when it is not there.
AVMenuItemRec* plugInItem(const ExpectedItem& expected)
{
    // The menu name has to be one of the menus the host started with, because hostMenu gives null
    // for others.
    for (AVMenuItemRec* item : hostMenu(expected.menu)->items) {
        if (item->name == expected.name)
            return item;
    }
    return nullptr;
}

std::string menuItemNames(const char* menu)
{
    std::vector<std::string> names;
    for (AVMenuItemRec* item : hostMenu(menu)->items)
        names.push_back(item->name);
    return joined(names);
}

void checkUserInterfaceAfterInit()
{
    // Only the plug-in's button is new; the other three are the host's own and must keep their
    // order.
    const std::vector<std::string> expectedButtons = {"Hand", plugInName, "endToolsGroup", "Find"};
    checkEqual(joined(toolBarButtonNames()), joined(expectedButtons),
               "the tool button stands directly before endToolsGroup");
    AVToolButtonRec* button = toolBarButton(plugInName);
    // A missing button has already failed the comparison above, so its details are simply passed
    // over.
    if (button != nullptr) {
        checkEqual(button->helpText, "Tobrinel", "the tool button's help text");
        checkEqual(bitmapSize(button->icon), "22x22", "the tool button's icon is bitmap 101 as LoadImageA found it");
        check(button->execute != nullptr, "the tool button has an execute procedure");
    }
    // The viewer's own item is read from the front of the menu instead of being spelled out. If a
    // plug-in item had gone in front, the texts would differ and the check would fail.
    checkEqual(menuItemNames("Extensions"), hostMenu("Extensions")->items.front()->name +
                                                " | ADBE:Tobrinel | ADBE:TobrinelCensus",
               "the plug-in's two items follow the viewer's own in the \"Extensions\" menu");
    checkEqual(menuItemNames("AboutExtensions"), hostMenu("AboutExtensions")->items.front()->name +
                                                     " | ADBE:AboutTobrinel",
               "the About item follows the viewer's own");
    for (const ExpectedItem& expected : expectedItems) {
        std::string where = std::string("the \"") + expected.menu + "\" menu";
        AVMenuItemRec* item = plugInItem(expected);
        // The checks below read through the item, so a missing one is reported once and skipped.
        if (!check(item != nullptr, where + " holds the item " + expected.name))
            continue;
        checkEqual(item->title, expected.title, where + ": the item's title");
        check(item->owner == hostExtensionId(), where + ": the item belongs to the plug-in");
        check(item->execute != nullptr, where + ": the item has an execute procedure");
        // Compared both ways, so an enable rule where none is expected fails as well.
        check((item->computeEnabled != nullptr) == expected.hasEnableRule,
              where + (expected.hasEnableRule ? ": the item has an enable rule" : ": the item has no enable rule"));
        // Zero means that each acquire of the menu was matched by a release.
        checkEqual(hostMenu(expected.menu)->timesHeld, 0, where + " was released after the item was added");
    }
}

// A missing item counts as disabled. An item without an enable rule counts as enabled.
bool itemEnabled(const ExpectedItem& expected)
{
    AVMenuItemRec* item = plugInItem(expected);
    return item != nullptr && askComputeEnabled(item->computeEnabled, item->enabledData);
}

// The plug-in reads its size table from Plug_ins beside the viewer's program.
std::string sizeTableBesideHost()
{
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string folder = program;
    // Keeps the text up to and including the last backslash: "C:\host\run.exe" becomes "C:\host\".
    // Without a backslash npos + 1 is 0 and the whole text goes, leaving a relative path.
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "Plug_ins\\Tobrinel.ini";
}

// Without a size table every class is one that the split makes, named by its size.
bool noSizeTableBesideHost()
{
    return GetFileAttributesA(sizeTableBesideHost().c_str()) == INVALID_FILE_ATTRIBUTES;
}

void openSourceDocument()
{
    // The result is not looked at, because the call also fails when the folder is already there
    // from an earlier run.
    CreateDirectoryA(testFolder, nullptr);
    // Outputs of an earlier run are deleted, so a file found later must come from this one.
    DeleteFileA(reportPath);
    for (const ExpectedSave& save : expectedSaves)
        DeleteFileA(save.path);
    // The host only records the path and the page boxes, so it opens no file at sourcePath.
    setActiveDocument(openHostDocument(sourcePath, sourcePages));
}

// Shaped as a step for runInHostFrame, so that a host error raised during the command is caught
// there and returned as a number.
void pressButton(void* data)
{
    AVToolButtonRec* button = static_cast<AVToolButtonRec*>(data);
    runExecuteCallback(button->execute, button->executeData);
}

void checkOptionsDialog(HostModule module)
{
    std::vector<std::string> endings;
    for (const DialogRun& run : dialogRuns()) {
        // dialogRuns holds the dialogs of all templates, so the others are skipped here and do not
        // count in the numbering.
        if (run.templateId != OptionsDialogTemplate)
            continue;
        endings.push_back(std::to_string(run.result));
        // The ending was added just before, so the numbering starts at 1.
        std::string which = "Options dialog " + std::to_string(endings.size());
        check(run.modal && run.style == ADMModalDialogStyle && run.name == plugInName && run.pluginRefMatched,
              which + ": modal, style 0, named ADBE:Tobrinel, for the plug-in's reference");
        check(run.resourceModule == module && run.built, which + ": built from template 103 of the plug-in's module");
        check(run.owner == hostMainWindow(), which + ": owned by the viewer's window");
        checkEqual(run.initResult, 0, which + ": its init procedure gives 0");
    }
    // This also catches a run with no Options dialog at all: the loop would check nothing, and the
    // joined text would be empty.
    checkEqual(joined(endings), "1001 | 1000", "the Options dialog shows twice: ended by Split, then by Cancel");
    const std::vector<OptionsShowing>& showings = optionsShowings();
    // The showings are noted while the dialog is on screen, so they tell what the user would have
    // seen before any answer was given.
    for (size_t i = 0; i < showings.size(); ++i) {
        std::string which = "Options dialog " + std::to_string(i + 1);
        check(showings[i].title.find("v1.02") != std::string::npos, which + ": the title shows v1.02",
              "title \"" + showings[i].title + "\"");
        check(!showings[i].keepBookmarksTicked, which + ": Keep bookmarks starts unticked");
        check(showings[i].missingItems.empty(), which + ": the items of template 103 are there",
              "missing " + joined(showings[i].missingItems));
    }
}

void checkProgressWindow(HostModule module)
{
    int windows = 0;
    for (const DialogRun& run : dialogRuns()) {
        if (run.templateId != ProgressWindowTemplate)
            continue;
        // Counted because the checks in the loop pass silently when there is no progress window;
        // the comparison with 1 below closes that gap.
        ++windows;
        check(!run.modal && run.style == ADMFloatingDialogStyle && run.name == "ADBE:CreateTXTOptions" &&
                  run.pluginRefMatched,
              "progress window: modeless, style 2, named ADBE:CreateTXTOptions, for the plug-in's reference");
        check(run.resourceModule == module && run.built,
              "progress window: built from template 104 of the plug-in's module");
        check(run.owner == hostMainWindow(), "progress window: owned by the viewer's window");
        check(run.destroyed, "progress window: destroyed when the pages are done");
    }
    checkEqual(windows, 1, "one progress window for the one split");
    const std::vector<ProgressShown>& shown = progressShown();
    const size_t pages = sizeof expectedProgress / sizeof expectedProgress[0];
    std::vector<std::string> lastShown, expected;
    // Only the last three updates are compared, so earlier redraws are allowed. With 5 entries the
    // loop starts at 2; with 3 or fewer it starts at 0, and the test keeps the unsigned
    // subtraction from wrapping.
    for (size_t i = shown.size() > pages ? shown.size() - pages : 0; i < shown.size(); ++i)
        lastShown.push_back(shown[i].counter + " " + shown[i].label);
    for (const ProgressShown& page : expectedProgress)
        expected.push_back(page.counter + " " + page.label);
    checkEqual(joined(lastShown), joined(expected), "the progress window shows each page's number and size label");
}

void checkSaves()
{
    const std::vector<SavedDocument>& saves = savedDocuments();
    std::vector<std::string> paths, expectedPaths;
    for (const SavedDocument& save : saves)
        paths.push_back(save.path);
    for (const ExpectedSave& save : expectedSaves)
        expectedPaths.push_back(save.path);
    // The loop below uses the same index for saves and expectedSaves, which is valid only when
    // both lists have the same length.
    if (!checkEqual(joined(paths), joined(expectedPaths), "two saves, named by the size labels, in order"))
        return;
    for (size_t i = 0; i < saves.size(); ++i) {
        const SavedDocument& save = saves[i];
        std::string which = "save " + std::to_string(i + 1);
        checkEqual(joined(save.sourcePages), joined(expectedSaves[i].sourcePages), which + ": its source pages");
        // One flag value for each expected page, so a single page inserted without bookmarks makes
        // the texts differ.
        std::vector<int> withBookmarks(expectedSaves[i].sourcePages.size(), PDInsertBookmarks);
        checkEqual(joined(save.insertFlags), joined(withBookmarks),
                   which + ": every page inserted with bookmarks (Keep bookmarks was ticked)");
        checkEqual(save.saveFlags, expectedSaveFlags, which + ": save flags 49");
        // The expected bytes are built from the recorded pages, which were compared just above, so
        // this shows that the file on disk agrees with the record.
        checkFileBytes(save.path, savedFileText(save.sourcePages), which);
    }
    DocumentCounts counts = documentCounts();
    // The counts run from the start of the program. Three pages in two sizes make two documents.
    checkEqual(counts.created, 2, "the split creates two documents");
    checkEqual(counts.createdClosed, 2, "the split closes both");
    checkEqual(counts.hostClosed, 0, "the split leaves the viewer's document open");
    checkEqual(counts.holds, 0, "the split releases its hold on the source");
}

// Has to run after the split and before the census, because it expects no notes at all and the
// census leaves one.
void checkNothingLeftOver()
{
    checkEqual(joined(alertNotes()), "", "no note: a size table that is not there shows only in the labels");
    checkEqual(alertQuestions().size(), 1, "one question (whether to open the report), answered no");
    // Suites are listed by name with the number of missing releases, so a failure tells which one
    // is still held.
    checkEqual(joined(suitesStillHeld()), "", "every dialog-manager suite acquired is released");
    check(pluginResourceAccess() == nullptr, "the plug-in's resource access is restored");
    check(dialogAppWindow() == hostMainWindow(), "the dialog manager's application window is restored");
    checkEqual(joined(dialogManagerMisuses()), "", "no misuse of the dialog manager");
    // Covers everything since the start, handshake and init included, not just the split.
    checkEqual(joined(raisedHostErrors()), "", "no host errors raised");
}

// The menu counterpart of pressButton, for use with runInHostFrame.
void chooseItem(void* data)
{
    AVMenuItemRec* item = static_cast<AVMenuItemRec*>(data);
    runExecuteCallback(item->execute, item->executeData);
}

// The census of the same document: its note tells what the split wrote, and
// it writes nothing itself.
void chooseCensusAndCheck()
{
    AVMenuItemRec* item = plugInItem(censusItem);
    if (!check(item != nullptr && item->execute != nullptr, "the census item can be chosen"))
        return;
    // The split has already saved and created documents, so the census is judged by whether these
    // figures change, not by zero.
    size_t savesBefore = savedDocuments().size();
    int createdBefore = documentCounts().created;
    ASInt32 error = runInHostFrame(chooseItem, item);
    checkEqual(error, 0, "the census runs without a host error");
    checkEqual(framesLeftByLastStep(), 0, "the census pops every exception frame it pushes");
    // The notes are not cleared between steps, so this holds only because the split left none.
    checkEqual(joined(alertNotes()), expectedCensusNote, "the census note, the only note");
    checkEqual(savedDocuments().size(), savesBefore, "the census saves nothing");
    checkEqual(documentCounts().created, createdBefore, "the census creates no document");
}

void pressToolButtonAndCheck(HostModule module)
{
    AVToolButtonRec* button = toolBarButton(plugInName);
    if (!check(button != nullptr && button->execute != nullptr, "the tool button can be pressed"))
        return;
    // The whole split happens inside this call, dialogs included. The checks after it read only
    // what the host recorded meanwhile.
    ASInt32 error = runInHostFrame(pressButton, button);
    checkEqual(error, 0, "the command runs without a host error");
    checkEqual(framesLeftByLastStep(), 0, "the command pops every exception frame it pushes");
    checkOptionsDialog(module);
    checkProgressWindow(module);
    checkSaves();
    // The report is written by the plug-in itself, so it is compared as a file and does not appear
    // among the saved documents.
    checkFileBytes(reportPath, expectedReport, "report");
    checkNothingLeftOver();
}

}  // namespace

void runSplitScenario(const ScenarioOptions& options)
{
    offerHostTables();
    // Set up before any dialog can open: a modal dialog stays in its own message loop until
    // something ends it.
    answerDialogs(options.pictureFolder);
    // The plug-in's dialogs are to be owned by this window, so without it the rest cannot be
    // tested.
    if (!check(hostMainWindow() != nullptr, "the host has a top-level window (Wine has a display)"))
        return;

    LoadedLibrary library = loadPlugInLibrary(options.plugInPath);
    if (!check(library.main != nullptr, "LoadLibraryA loads " + options.plugInPath + " and finds PlugInMain",
               library.problem))
        return;
    HandshakeRecord handshake;
    if (!shakeHands(library.main, library.module, handshake))
        return;
    // A failure of these two callbacks is recorded but the run goes on. Only init ends it, because
    // the buttons and menu items checked next are made there.
    runLifeCycle(handshake.exportTables, "the export-tables callback");
    runLifeCycle(handshake.importReplaceRegister, "the import-replace-register callback");
    if (!runLifeCycle(handshake.init, "onInit"))
        return;
    checkUserInterfaceAfterInit();
    // Asked before openSourceDocument, and again after it, so the enable rules are seen to follow
    // the active document.
    check(!itemEnabled(commandItem) && !itemEnabled(censusItem),
          "the command and census items are disabled while no document is open");

    // The expected file names rest on this. If a table is there, the check fails but the run
    // continues.
    check(noSizeTableBesideHost(),
          "no size table in Plug_ins beside the host, so the split names every class by its size");
    openSourceDocument();
    check(itemEnabled(commandItem) && itemEnabled(censusItem),
          "the command and census items are enabled once a document is open");
    pressToolButtonAndCheck(library.module);
    // Runs on the document that is still active after the split, so its note must name the same
    // files and pages that the split wrote.
    chooseCensusAndCheck();

    runLifeCycle(handshake.unload, "onUnload");
    check(toolBarButton(plugInName) == nullptr, "onUnload takes the tool button off the tool bar");
    // The items are only looked up after unloading; their callbacks are not run any more.
    bool itemsLeft = true;
    for (const ExpectedItem& expected : expectedItems)
        itemsLeft = itemsLeft && plugInItem(expected) != nullptr;
    check(itemsLeft, "onUnload leaves the menu items in place");
    // Pictures are listed for the reader and do not affect the outcome, also when one could not be
    // saved.
    for (const std::string& path : picturesTaken())
        std::printf("picture: %s\n", path.c_str());
    for (const std::string& path : picturesFailed())
        std::printf("picture not saved: %s\n", path.c_str());
}
