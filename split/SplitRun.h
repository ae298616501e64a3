// The split run: every page of the active document into the output document
// of its size class, saved beside the source.
#pragma once

#include "PathConvention.h"
#include "SizeClasses.h"

#include <cstdint>

const int16_t splitNoDocument = -9;
const int16_t splitStopped = 0;
const int16_t splitDone = 1;

// No more pages than this are taken from one document.
const int32_t pageLimitMax = 99999;

extern int32_t currentPageNumber;
extern char currentSizeLabel[labelSize];
extern int16_t keepBookmarks;

int16_t runSplit();

// True while a run is under way; a second one started through the message pump is refused.
bool splitRunning();

// Fills the path buffer (pathSize bytes) with the platform path of the
// document's file; false, with a note shown, when it has none or it does not fit.
bool getSourcePath(PDDoc document, char* sourcePath);

// Cuts the extension off the file name in place; a dot in a folder name or at
// the start of the file name does not count.
void stripExtension(char* path);
void cutExtension(char* path, const PathConvention& convention);

// "%s_%s.pdf" of the base path and the label, with every character of the
// label that a file name cannot hold made '_'; false when it does not fit.
bool formatOutputPath(char* outputPath, const char* basePath, const char* label);

// True when the two labels give one output file: the same characters once
// made safe for a file name, letters of either case alike where the platform's
// file names ignore case.
bool sameOutputName(const char* labelA, const char* labelB, const PathConvention& convention);

// The first row that received pages and writes the same output file as row
// (row itself when no earlier one does): rows sharing a file share its document.
int firstRowOfOutput(int row);

int16_t createClassDocument(int row);
int16_t copyPageToClass(PDDoc source, int row, int32_t pageIndex);
int16_t saveClassDocuments(const char* basePath);
void pumpMessages();
