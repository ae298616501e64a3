// Size classes: which pages belong together in one output document, and how a
// page is measured to find its class.
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstdint>

const int sizeClassCapacity = 200;   // rows of a table: listed classes and those the run adds
const int labelSize = 52;   // 51 characters and a NUL
const int pathSize = 256;   // 255 characters and a NUL
const int noSizeClass = -1;   // no row: none holds the page, or the table is full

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

// The classes of the size-table file, and those the current run added.
extern SizeClassTable sizeClassTable;

// A page's size, width and height, in inches, in the system's centimetres and
// in whole tenths of them (cut, not rounded), as the classes compare it.
struct PageMeasure {
    double widthInches;
    double heightInches;
    double widthCm;
    double heightCm;
    int32_t widthTenths;
    int32_t heightTenths;
};

// The measure of a media box. Its size in points is its size in the page's
// units times userUnit; with a unit of 1 that is the box itself, to the last bit.
PageMeasure measurePage(const ASFixedRect& mediaBox, double userUnit = 1);

// "WxH" in inches to the hundredth, halves away from zero, into label (labelSize bytes).
void formatSizeLabel(const PageMeasure& measure, char* label);

// The first row that holds the page, or noSizeClass.
int findSizeClass(const SizeClassTable& table, const PageMeasure& measure);

// Prepares row `count` for the page and gives its index; raising `count` is the
// caller's step. Gives noSizeClass when every row is in use.
int appendSizeClass(SizeClassTable& table, const PageMeasure& measure);

// The row that holds the page: the first that fits, or else a new row prepared
// past `count` (newRow set; raising `count` is the caller's step). Gives
// noSizeClass when a new row is needed and every row is in use.
int classifyPage(SizeClassTable& table, const PageMeasure& measure, bool& newRow);

// Clears what the last run left in the rows: no document made, no pages counted.
void resetRunFields(SizeClassTable& table);

// Drops the classes that an earlier run made, so that each run starts from
// the listed classes alone.
void dropRunClasses(SizeClassTable& table);
