/*
 * Counts a document's pages by size class and shows the result as one note. countPageSizes runs
 * countDocument under a guard; that makes room for a row number per page, then measures and
 * classes the pages, adding rows to sizeClassTable where none fits. Once the output paths are
 * formed, formatCensusNote joins rows that share an output file and leaves the text in censusNote
 * for censusNoteText.
 */
#include "split/Census.h"

#include "host/ExceptionFrame.h"
#include "host/HostTables.h"
#include "host/boundary/CensusNoteForm.h"
#include "split/SourcePages.h"
#include "split/SplitRun.h"

#include <new>
#include <string>
#include <vector>

namespace {

static_assert(sizeClassCapacity <= 256, "a page's row is kept in one byte");

// The row of each page, and the note; process-wide, as no frame that a host
// error can jump over may own memory.
std::vector<uint8_t> censusRows;
std::string censusNote;

// Must come before countPages, which stores by page index and never grows the vector.
bool makeRoomForPages(int32_t pageLimit)
{
    try {
        censusRows.assign(static_cast<size_t>(pageLimit), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void showOutOfMemory() { acroView()->AVAlertNote("Not enough memory to count the pages!"); }

// For each row, the first row that writes the same output file: rows whose
// labels name one file are one line of the note, as they are one file of a split.
int outputLine[sizeClassCapacity];

void findOutputLines()
{
    for (int row = 0; row < sizeClassTable.count; ++row)
        outputLine[row] = firstRowOfOutput(row);
}

// The text a"b comes out as "a""b", so a reader can tell an inner quote from the closing one.
void appendQuoted(const char* text)
{
    censusNote += censusNoteQuote;
    for (; *text != '\0'; ++text) {
        if (*text == censusNoteQuote)
            censusNote += censusNoteQuote;
        censusNote += *text;
    }
    censusNote += censusNoteQuote;
}

void appendPageRanges(int line, int32_t pageLimit, const uint8_t* rowOfPage)
{
    const char* separator = "";
    for (int32_t page = 0; page < pageLimit; ++page) {
        if (outputLine[rowOfPage[page]] != line)
            continue;
        int32_t first = page;
        while (page + 1 < pageLimit && outputLine[rowOfPage[page + 1]] == line)
            ++page;
        censusNote += separator;
        censusNote += std::to_string(first + 1);
        if (page > first)
            censusNote += '-' + std::to_string(page + 1);
        separator = censusNoteRangeSeparator;
    }
}

void appendOutputLine(int line, int32_t pageLimit, const uint8_t* rowOfPage)
{
    int32_t pages = pagesInOutput(line);
    // Rows joined into this line appear under the first row's label.
    const SizeClass& sizeClass = sizeClassTable.rows[line];
    censusNote += censusNoteLineEnd;
    appendQuoted(sizeClass.label);
    censusNote += censusNotePages + std::to_string(pages) + censusNotePagesUnit;
    appendQuoted(sizeClass.outputPath);
    censusNote += censusNoteRangesOpen;
    appendPageRanges(line, pageLimit, rowOfPage);
    censusNote += censusNoteRangesClose;
}

bool countPages(PDDoc source, int32_t pageLimit)
{
    for (int32_t pageIndex = 0; pageIndex < pageLimit; ++pageIndex) {
        PageMeasure measure = measureSourcePage(source, pageIndex);
        bool newRow;
        int row = classifyPage(sizeClassTable, measure, newRow);
        if (row == noSizeClass) {
            acroView()->AVAlertNote(tooManySizesNote);
            return false;
        }
        censusRows[pageIndex] = static_cast<uint8_t>(row);
        ++sizeClassTable.rows[row].pageCount;
        // A new row sits just past the counted ones: with 3 rows it is row 3, and only raising the
        // count to 4 lets the next page find it.
        if (newRow)
            ++sizeClassTable.count;
    }
    return true;
}

void countDocument(PDDoc source)
{
    char basePath[pathSize];
    char fullPath[pathSize];
    int32_t pageLimit;
    if (!startRun(source, basePath, fullPath, pageLimit))
        return;
    if (!makeRoomForPages(pageLimit)) {
        showOutOfMemory();
        return;
    }
    if (!countPages(source, pageLimit))
        return;
    noteUnusableBoxes();
    // Has to follow the page loop, since rows added there need paths too.
    if (!formatOutputPaths(basePath))
        return;
    if (formatCensusNote(fullPath, pageLimit, censusRows.data()))
        acroView()->AVAlertNote(censusNoteText());
    else
        showOutOfMemory();
}

void countStep(void* source) { countDocument(static_cast<PDDoc>(source)); }

}  // namespace

// The classes made for this document leave with it, also when a viewer error
// ends the count; the error then goes on to the viewer.
void countPageSizes(PDDoc source, int32_t listedCount)
{
    ASInt32 errorCode = 0;
    bool counted = runGuarded(countStep, source, errorCode);
    // Comes before the raise, which never returns.
    sizeClassTable.count = listedCount;
    if (!counted)
        core()->ASRaise(errorCode);
}


bool formatCensusNote(const char* fullPath, int32_t pageLimit, const uint8_t* rowOfPage)
{
    try {
        censusNote = censusNoteHead;
        appendQuoted(fullPath);
        censusNote += censusNoteTotal + std::to_string(pageLimit) + censusNoteTotalUnit;
        findOutputLines();
        for (int row = 0; row < sizeClassTable.count; ++row) {
            // A listed class that no page fell into gets no line.
            if (outputLine[row] == row && sizeClassTable.rows[row].pageCount > 0)
                appendOutputLine(row, pageLimit, rowOfPage);
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Drops the half-built note, so that censusNoteText gives an empty text rather than a cut
        // one.
        censusNote.clear();
        censusNote.shrink_to_fit();
        return false;
    }
}

// The pointer holds only until the next formatCensusNote, which rebuilds the string.
const char* censusNoteText() { return censusNote.c_str(); }
