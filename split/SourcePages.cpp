#include "split/SourcePages.h"

#include "host/ExceptionFrame.h"
#include "host/HostTables.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The "PDModel" table at the version that tells user units, when the viewer has it.
const PDModelTable* unitTable;

// The pages without a usable box, as a list of numbers and ranges ("3, 7-9").
const size_t listSize = 160;
char unusableList[listSize];
bool listCut;
int32_t unusableCount;
int32_t rangeFirst;
int32_t rangeLast;

// Appends the pending range; a list that would not fit ends in "...".
void closeRange()
{
    if (rangeFirst == 0 || listCut)
        return;
    char range[32];
    if (rangeFirst == rangeLast)
        std::snprintf(range, sizeof range, "%ld", static_cast<long>(rangeFirst));
    else
        std::snprintf(range, sizeof range, "%ld-%ld", static_cast<long>(rangeFirst), static_cast<long>(rangeLast));
    size_t used = std::strlen(unusableList);
    const char* separator = used > 0 ? ", " : "";
    if (used + std::strlen(separator) + std::strlen(range) + std::strlen(", ...") >= listSize) {
        std::snprintf(unusableList + used, listSize - used, "%s...", separator);
        listCut = true;
        return;
    }
    std::snprintf(unusableList + used, listSize - used, "%s%s", separator, range);
}

void rememberUnusable(int32_t pageNumber)
{
    ++unusableCount;
    if (rangeFirst != 0 && pageNumber == rangeLast + 1) {
        rangeLast = pageNumber;
        return;
    }
    closeRange();
    rangeFirst = pageNumber;
    rangeLast = pageNumber;
}

struct BoxRead {
    PDPage page;
    ASFixedRect* box;
};

void readBoxStep(void* data)
{
    auto* read = static_cast<BoxRead*>(data);
    pdModel()->PDPageGetMediaBox(read->page, read->box);
}

// The page's box; false when the viewer raised an error instead, which it
// does for a page whose box it cannot give.
bool readMediaBox(PDPage page, ASFixedRect* box)
{
    BoxRead read = {page, box};
    ASInt32 errorCode = 0;
    return runGuarded(readBoxStep, &read, errorCode);
}

double userUnit(PDPage page)
{
    double unit = unitTable != nullptr ? unitTable->PDPageGetUserUnitSize(page) : 1;
    return std::isfinite(unit) && unit > 0 ? unit : 1;
}

bool fitsTenths(int32_t tenths) { return tenths > INT32_MIN && tenths < INT32_MAX; }

// A unit so large that the size does not fit the tenths (they stop at the
// limits) is no paper either.
bool isMeasurable(const PageMeasure& measure)
{
    return fitsTenths(measure.widthTenths) && fitsTenths(measure.heightTenths);
}

}  // namespace

void startPageMeasures()
{
    unitTable = static_cast<const PDModelTable*>(
        core()->ASExtensionMgrGetHFT(core()->ASAtomFromString(hostTableNames[pdModelTable]), PDModelUserUnitVersion));
    unusableList[0] = '\0';
    listCut = false;
    unusableCount = 0;
    rangeFirst = 0;
    rangeLast = 0;
}

PageMeasure measureSourcePage(PDDoc source, int32_t pageIndex)
{
    PDPage page = pdModel()->PDDocAcquirePage(source, pageIndex);
    ASFixedRect box;
    bool usable = readMediaBox(page, &box);
    PageMeasure measure = measurePage(usable ? box : readersDefaultBox, usable ? userUnit(page) : 1);
    pdModel()->PDPageRelease(page);
    if (usable && isMeasurable(measure))
        return measure;
    rememberUnusable(pageIndex + 1);
    return measurePage(readersDefaultBox);
}

void noteUnusableBoxes()
{
    if (unusableCount == 0)
        return;
    closeRange();
    char label[labelSize];
    formatSizeLabel(measurePage(readersDefaultBox), label);
    char message[listSize + 128];
    std::snprintf(message, sizeof message, "%s %s %s no usable media box; measured as %s, the size readers show",
                  unusableCount == 1 ? "Page" : "Pages", unusableList, unusableCount == 1 ? "has" : "have", label);
    acroView()->AVAlertNote(message);
}
