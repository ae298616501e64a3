// Size classes: which pages belong together in one output document, and how a
// page is measured to find its class.
#pragma once

#include "HostInterface.h"

#include <cstdint>

const int sizeClassCapacity = 200;
const int labelSize = 52;   // 51 characters and a NUL
const int pathSize = 256;   // 255 characters and a NUL
const int noSizeClass = -1;

struct SizeClass {
    char label[labelSize];
    int32_t heightMin;   // tenths, inclusive
    int32_t heightMax;
    int32_t widthMin;
    int32_t widthMax;
    int16_t created;     // run field: the run made `document`
    PDDoc document;      // run field: owned by the row until the save step closes it
    char outputPath[pathSize];
    int32_t pageCount;
};

struct SizeClassTable {
    SizeClass rows[sizeClassCapacity];
    int32_t count;
    int32_t listedCount;   // rows 0 to listedCount - 1 came from the size-table file
};

extern SizeClassTable sizeClassTable;

struct PageMeasure {
    double widthInches;
    double heightInches;
    double widthCm;
    double heightCm;
    int32_t widthTenths;
    int32_t heightTenths;
};

PageMeasure measurePage(const ASFixedRect& mediaBox);
void formatSizeLabel(const PageMeasure& measure, char* label);

// The first row that holds the page, or noSizeClass.
int findSizeClass(const SizeClassTable& table, const PageMeasure& measure);

// Prepares row `count` for the page and gives its index; raising `count` is the
// caller's step. Gives noSizeClass when every row is in use.
int appendSizeClass(SizeClassTable& table, const PageMeasure& measure);

void resetRunFields(SizeClassTable& table);

// Drops the classes that an earlier run made, so that each run starts from
// the listed classes alone.
void dropRunClasses(SizeClassTable& table);
