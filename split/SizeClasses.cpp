#include "split/SizeClasses.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SizeClassTable sizeClassTable;

namespace {

const double fixedUnit = 1.0 / 65536;
const double inchesPerPoint = 1.0 / 72;
// The system's centimetre is 1/2.53916 inch, not 1/2.54; existing size tables rely on it.
const double cmPerInch = 2.53916;

// The value rounded to hundredths from its first 17 significant digits, halves
// away from zero, as the labels have always been printed. printf alone rounds
// exact halves to even (8.625 would give 8.62).
void formatHundredths(double value, char* text, size_t size)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.16e", std::fabs(value));
    // digits: "d.dddddddddddddddde+XX"
    char mantissa[17];
    mantissa[0] = digits[0];
    std::memcpy(mantissa + 1, digits + 2, 16);
    int exponent = std::atoi(digits + 19);
    int kept = exponent + 3;  // digits at or above the hundredths place
    unsigned long long hundredths = 0;
    if (kept >= 17) {
        for (int i = 0; i < 17; ++i)
            hundredths = hundredths * 10 + static_cast<unsigned>(mantissa[i] - '0');
        for (int i = 17; i < kept; ++i)
            hundredths *= 10;
    } else if (kept >= 0) {
        for (int i = 0; i < kept; ++i)
            hundredths = hundredths * 10 + static_cast<unsigned>(mantissa[i] - '0');
        if (mantissa[kept] >= '5')
            ++hundredths;
    }
    std::snprintf(text, size, "%s%llu.%02llu", std::signbit(value) ? "-" : "", hundredths / 100, hundredths % 100);
}

// A document's pages come in few sizes, and formatting to 17 digits is the
// dearest step of the page loop: the labels made last are kept, by the exact
// bits of the size, so that a kept label is the one formatting would give.
struct KnownLabel {
    double widthInches;
    double heightInches;
    char label[labelSize];
};
const int knownLabelCapacity = 8;
KnownLabel knownLabels[knownLabelCapacity];
int knownLabelCount;
int nextKnownLabel;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

KnownLabel* knownLabelOf(const PageMeasure& measure)
{
    for (int i = 0; i < knownLabelCount; ++i)
        if (sameBits(knownLabels[i].widthInches, measure.widthInches) &&
            sameBits(knownLabels[i].heightInches, measure.heightInches))
            return &knownLabels[i];
    return nullptr;
}

// The oldest kept label makes way.
void rememberLabel(const PageMeasure& measure, const char* label)
{
    KnownLabel& known = knownLabels[nextKnownLabel];
    known.widthInches = measure.widthInches;
    known.heightInches = measure.heightInches;
    std::strcpy(known.label, label);
    nextKnownLabel = (nextKnownLabel + 1) % knownLabelCapacity;
    if (knownLabelCount < knownLabelCapacity)
        ++knownLabelCount;
}

// Truncated toward zero; a size that a large user unit makes too big for 32
// bits stops at the limit rather than wrapping around.
int32_t wholeTenths(double cm)
{
    double tenths = cm * 10;
    if (tenths >= 2147483647.0)
        return INT32_MAX;
    if (tenths <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(tenths);
}

}  // namespace

PageMeasure measurePage(const ASFixedRect& mediaBox, double userUnit)
{
    double left = mediaBox.left * fixedUnit;
    double top = mediaBox.top * fixedUnit;
    double right = mediaBox.right * fixedUnit;
    double bottom = mediaBox.bottom * fixedUnit;
    PageMeasure measure;
    measure.widthInches = (right - left) * userUnit * inchesPerPoint;
    measure.heightInches = (top - bottom) * userUnit * inchesPerPoint;
    measure.widthCm = measure.widthInches * cmPerInch;
    measure.heightCm = measure.heightInches * cmPerInch;
    measure.widthTenths = wholeTenths(measure.widthCm);
    measure.heightTenths = wholeTenths(measure.heightCm);
    return measure;
}

void formatSizeLabel(const PageMeasure& measure, char* label)
{
    KnownLabel* known = knownLabelOf(measure);
    if (known != nullptr) {
        std::strcpy(label, known->label);
        return;
    }
    char width[24];
    char height[24];
    formatHundredths(measure.widthInches, width, sizeof width);
    formatHundredths(measure.heightInches, height, sizeof height);
    std::snprintf(label, labelSize, "%sx%s", width, height);
    rememberLabel(measure, label);
}

int findSizeClass(const SizeClassTable& table, const PageMeasure& measure)
{
    for (int row = 0; row < table.count; ++row) {
        const SizeClass& sizeClass = table.rows[row];
        if (sizeClass.widthMin <= measure.widthTenths && measure.widthTenths <= sizeClass.widthMax &&
            sizeClass.heightMin <= measure.heightTenths && measure.heightTenths <= sizeClass.heightMax)
            return row;
    }
    return noSizeClass;
}

int appendSizeClass(SizeClassTable& table, const PageMeasure& measure)
{
    if (table.count >= sizeClassCapacity)
        return noSizeClass;
    SizeClass& sizeClass = table.rows[table.count];
    formatSizeLabel(measure, sizeClass.label);
    // One tenth either way, so that the same paper measured a hair differently joins.
    sizeClass.widthMin = measure.widthTenths - 1;
    sizeClass.widthMax = measure.widthTenths + 1;
    sizeClass.heightMin = measure.heightTenths - 1;
    sizeClass.heightMax = measure.heightTenths + 1;
    sizeClass.pageCount = 0;
    return table.count;
}

int classifyPage(SizeClassTable& table, const PageMeasure& measure, bool& newRow)
{
    int row = findSizeClass(table, measure);
    newRow = row == noSizeClass;
    return newRow ? appendSizeClass(table, measure) : row;
}

void resetRunFields(SizeClassTable& table)
{
    for (int row = 0; row < table.count; ++row) {
        table.rows[row].created = 0;
        table.rows[row].pageCount = 0;
    }
}

void dropRunClasses(SizeClassTable& table)
{
    if (table.listedCount >= 0 && table.listedCount < table.count)
        table.count = table.listedCount;
}
