#include "split/SplitRun.h"

#include "host/ExceptionFrame.h"
#include "host/HostTables.h"
#include "split/SourcePages.h"
#include "split/SplitHooks.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

int32_t currentPageNumber;
char currentSizeLabel[labelSize];
int16_t keepBookmarks;

namespace {

bool running;

// The run's own steps, defined at the end of the file.

// Fills sourcePath (pathSize bytes) with the platform path of the document's
// file; false, with a note shown, when it has none or it does not fit.
bool getSourcePath(PDDoc document, char* sourcePath);
// Cuts the extension off the file name in place, by the platform's paths.
void stripExtension(char* path);
// Gives the row a document of its own, or the one of an earlier row of the
// same output name; 0 when none could be made.
int16_t createClassDocument(int row);
// Appends the page to the row's document, with its bookmarks when they are kept.
int16_t copyPageToClass(PDDoc source, int row, int32_t pageIndex);
// Saves and closes every row's document under its output name; 0, with
// nothing written, when a name does not fit.
int16_t saveClassDocuments(const char* basePath);
// Lets the viewer handle what waits in the message queue.
void pumpMessages();

void showNote(const char* message) { acroView()->AVAlertNote(message); }

// Checked before any page is split, so that no outputs are left without their report.
bool reportNameFits(const char* basePath)
{
    char reportPath[reportPathSize];
    if (formatReportPath(reportPath, basePath))
        return true;
    showNote("PDF filename is too long!");
    return false;
}

// The character as it stands in an output name: path separators and what a
// file name cannot hold become '_'.
char outputNameChar(char c)
{
    if (c == '\0')
        return c;
    bool unsafe = static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr;
    return unsafe ? '_' : c;
}

// The label as it stands in an output name, cut to labelSize - 1 bytes.
void makeSafeLabel(char* safeLabel, const char* label)
{
    size_t i = 0;
    for (; label[i] != '\0' && i + 1 < labelSize; ++i)
        safeLabel[i] = outputNameChar(label[i]);
    safeLabel[i] = '\0';
}

// Rows whose labels give the same file name write into one document, so that
// no pages are lost to a later save over the same file.
PDDoc documentSharedWith(int row)
{
    for (int other = 0; other <= sizeClassTable.count && other < sizeClassCapacity; ++other) {
        const SizeClass& candidate = sizeClassTable.rows[other];
        if (other != row && candidate.created && candidate.document != nullptr &&
            sameOutputName(candidate.label, sizeClassTable.rows[row].label, platformPaths))
            return candidate.document;
    }
    return nullptr;
}

// Closes the row's document once, for every row that shares it.
void closeClassDocument(int row)
{
    PDDoc document = sizeClassTable.rows[row].document;
    if (document == nullptr)
        return;
    for (int other = 0; other < sizeClassCapacity; ++other) {
        if (sizeClassTable.rows[other].document == document)
            sizeClassTable.rows[other].document = nullptr;
    }
    pdModel()->PDDocClose(document);
}

// On an early stop: the documents made so far are closed, unsaved. The row
// being added lies just past `count`.
void closeClassDocuments()
{
    for (int row = 0; row <= sizeClassTable.count && row < sizeClassCapacity; ++row) {
        if (sizeClassTable.rows[row].created)
            closeClassDocument(row);
    }
}

int16_t stopRun(const char* message)
{
    showNote(message);
    closeClassDocuments();
    progressClose();
    return splitStopped;
}

// The path of the output being saved, held across the save: a viewer error
// leaves it to the run's frame to give back.
ASPathName pathInHand;

void releasePathInHand()
{
    ASPathName path = pathInHand;
    pathInHand = nullptr;
    if (path != nullptr)
        acroSupport()->ASFileSysReleasePath(nullptr, path);
}

int16_t splitPages(PDDoc source, int32_t pageLimit)
{
    for (int32_t pageIndex = 0; pageIndex < pageLimit; ++pageIndex) {
        PageMeasure measure = measureSourcePage(source, pageIndex);
        formatSizeLabel(measure, currentSizeLabel);
        currentPageNumber = pageIndex + 1;
        progressShowPage();
        pumpMessages();
        bool newRow;
        int row = classifyPage(sizeClassTable, measure, newRow);
        if (row == noSizeClass)
            return stopRun(tooManySizesNote);
        if ((newRow || !sizeClassTable.rows[row].created) && !createClassDocument(row))
            return stopRun("Error opening file for writting");
        copyPageToClass(source, row, pageIndex);
        if (newRow)
            ++sizeClassTable.count;
    }
    return splitDone;
}

int16_t splitDocument(PDDoc source)
{
    char sourcePath[pathSize];
    char fullPath[pathSize];
    int32_t pageLimit;
    if (!startRun(source, sourcePath, fullPath, pageLimit) || !reportNameFits(sourcePath))
        return splitStopped;
    progressOpen();
    if (splitPages(source, pageLimit) != splitDone)
        return splitStopped;
    progressClose();
    noteUnusableBoxes();
    if (!saveClassDocuments(sourcePath)) {
        closeClassDocuments();
        return splitStopped;
    }
    return writeSplitReport(sourcePath, fullPath, pageLimit) ? splitDone : splitStopped;
}

struct SplitCall {
    PDDoc source;
    int16_t result;
};

void splitStep(void* data)
{
    auto* call = static_cast<SplitCall*>(data);
    call->result = splitDocument(call->source);
}

// A viewer error ends the run and goes on to the viewer; on the way out the
// guard is lifted, the window and the unsaved documents closed and the source
// let go, so the next run starts clean.
int16_t splitInFrame(PDDoc source)
{
    SplitCall call = {source, splitStopped};
    ASInt32 errorCode = 0;
    if (!runGuarded(splitStep, &call, errorCode)) {
        running = false;
        releasePathInHand();
        progressClose();
        closeClassDocuments();
        pdModel()->PDDocRelease(source);
        core()->ASRaise(errorCode);
        return splitStopped;  // not reached: ASRaise does not return
    }
    pdModel()->PDDocRelease(source);
    return call.result;
}

}  // namespace

bool splitRunning() { return running; }

const char tooManySizesNote[] = "Too many page sizes, no room for another!";

bool startRun(PDDoc source, char* basePath, char* fullPath, int32_t& pageLimit)
{
    if (!getSourcePath(source, basePath))
        return false;
    std::memcpy(fullPath, basePath, pathSize);
    if (std::strlen(basePath) <= 3) {
        char message[pathSize];
        std::snprintf(message, sizeof message, "Problem with PDF filename: %s", basePath);
        showNote(message);
        return false;
    }
    stripExtension(basePath);
    dropRunClasses(sizeClassTable);
    resetRunFields(sizeClassTable);
    // Every page is taken, however many there are.
    pageLimit = pdModel()->PDDocGetNumPages(source);
    startPageMeasures();
    return true;
}

int16_t runSplit()
{
    if (running) {
        showNote("A split is already running!");
        return splitStopped;
    }
    AVDoc view = acroView()->AVAppGetActiveDoc();
    if (view == nullptr) {
        showNote("Please load a pdf document first!");
        return splitNoDocument;
    }
    PDDoc source = acroView()->AVDocGetPDDoc(view);
    // The viewer may let the user close the view while the run drains messages.
    pdModel()->PDDocAcquire(source);
    running = true;
    int16_t result = splitInFrame(source);
    running = false;
    return result;
}

void cutExtension(char* path, const PathConvention& convention)
{
    char* name = path;
    for (char* c = path; *c != '\0'; ++c) {
        if (convention.isSeparator(*c))
            name = c + 1;
    }
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr && dot != name)
        *dot = '\0';
}

bool formatOutputPaths(const char* basePath)
{
    for (int row = 0; row < sizeClassTable.count; ++row) {
        SizeClass& sizeClass = sizeClassTable.rows[row];
        if (sizeClass.pageCount > 0 && !formatOutputPath(sizeClass.outputPath, basePath, sizeClass.label)) {
            showNote("Output filename is too long!");
            return false;
        }
    }
    return true;
}

bool formatOutputPath(char* outputPath, const char* basePath, const char* label)
{
    char safeLabel[labelSize];
    makeSafeLabel(safeLabel, label);
    int length = std::snprintf(outputPath, pathSize, "%s_%s.pdf", basePath, safeLabel);
    return length >= 0 && length < pathSize;
}

bool sameOutputName(const char* labelA, const char* labelB, const PathConvention& convention)
{
    char safeA[labelSize];
    char safeB[labelSize];
    makeSafeLabel(safeA, labelA);
    makeSafeLabel(safeB, labelB);
    return convention.caseBlindNames ? sameNameIgnoringCase(safeA, safeB) : std::strcmp(safeA, safeB) == 0;
}

int firstRowOfOutput(int row)
{
    for (int other = 0; other < row; ++other) {
        if (sizeClassTable.rows[other].pageCount > 0 &&
            sameOutputName(sizeClassTable.rows[other].label, sizeClassTable.rows[row].label, platformPaths))
            return other;
    }
    return row;
}

int32_t pagesInOutput(int row)
{
    int32_t pages = 0;
    for (int other = row; other < sizeClassTable.count; ++other) {
        const SizeClass& sizeClass = sizeClassTable.rows[other];
        if (sizeClass.pageCount > 0 && sameOutputName(sizeClass.label, sizeClassTable.rows[row].label, platformPaths))
            pages += sizeClass.pageCount;
    }
    return pages;
}

namespace {

bool getSourcePath(PDDoc document, char* sourcePath)
{
    sourcePath[0] = '\0';
    ASFile file = pdModel()->PDDocGetFile(document);
    if (file == nullptr) {
        showNote("Please save the pdf document first!");
        return false;
    }
    ASPathName path = acroSupport()->ASFileAcquirePathName(file);
    // The default file system's path object is its platform path text.
    const char* text = reinterpret_cast<const char*>(path);
    size_t length = std::strlen(text);
    bool fits = length < static_cast<size_t>(pathSize);
    if (fits)
        std::memcpy(sourcePath, text, length + 1);
    acroSupport()->ASFileSysReleasePath(acroSupport()->ASGetDefaultFileSys(), path);
    if (!fits)
        showNote("PDF filename is too long!");
    return fits;
}

void stripExtension(char* path) { cutExtension(path, platformPaths); }

int16_t createClassDocument(int row)
{
    SizeClass& sizeClass = sizeClassTable.rows[row];
    PDDoc document = documentSharedWith(row);
    if (document == nullptr)
        document = pdModel()->PDDocCreate();
    if (document == nullptr)
        return 0;
    sizeClass.document = document;
    sizeClass.created = 1;
    return 1;
}

int16_t copyPageToClass(PDDoc source, int row, int32_t pageIndex)
{
    SizeClass& sizeClass = sizeClassTable.rows[row];
    ++sizeClass.pageCount;
    pdModel()->PDDocInsertPages(sizeClass.document, PDLastPage, source, pageIndex, 1,
                                static_cast<uint16_t>(keepBookmarks), nullptr, nullptr, nullptr, nullptr);
    return 1;
}

int16_t saveClassDocuments(const char* basePath)
{
    // Every name is checked before anything is written, so a name that does
    // not fit leaves no outputs at all.
    if (!formatOutputPaths(basePath))
        return 0;
    for (int row = 0; row < sizeClassTable.count; ++row) {
        SizeClass& sizeClass = sizeClassTable.rows[row];
        // A row that shares an earlier row's document was saved with it.
        if (!sizeClass.created || sizeClass.document == nullptr)
            continue;
        pathInHand = acroSupport()->ASFileSysCreatePathName(nullptr, core()->ASAtomFromString(cstringPathType),
                                                            sizeClass.outputPath, nullptr);
        pdModel()->PDDocSave(sizeClass.document, PDSaveFull | PDSaveBinaryOK | PDSaveCollectGarbage, pathInHand,
                             acroSupport()->ASGetDefaultFileSys(), nullptr, nullptr);
        releasePathInHand();
        closeClassDocument(row);
    }
    return 1;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace
