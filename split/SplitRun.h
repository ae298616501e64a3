// The split run: every page of the active document into the output document
// of its size class, saved beside the source.
#pragma once

#include "host/PathConvention.h"
#include "split/SizeClasses.h"

#include <cstdint>

// What runSplit gives: no active document, stopped (with a note shown), done.
const int16_t splitNoDocument = -9;
const int16_t splitStopped = 0;
const int16_t splitDone = 1;

// The page the run is at and its size label, for the progress window.
extern int32_t currentPageNumber;
extern char currentSizeLabel[labelSize];
// Set by the Options dialog: the outputs keep the bookmarks of their pages.
extern int16_t keepBookmarks;

// Splits the active document into one document per size class, saved beside
// it, and writes the report; a host error on the way ends the run cleanly and
// goes on to the viewer.
int16_t runSplit();

// True while a run is under way; a second one started through the message pump is refused.
bool splitRunning();

// The note shown when a page needs a new class and every row is in use.
extern const char tooManySizesNote[];

// The start of a run over the document, a split's or a census's: fills basePath
// with its file path less the extension and fullPath with the whole path
// (pathSize bytes each), clears the run fields of the table, sets pageLimit
// to its number of pages and starts the page measures. False, with a note shown, when
// the document has no path that fits, or one too short to name outputs.
bool startRun(PDDoc source, char* basePath, char* fullPath, int32_t& pageLimit);

// Fills the outputPath of every row that received pages; false, with a note
// shown, when one does not fit.
bool formatOutputPaths(const char* basePath);

// Cuts the extension off the file name in place, by the convention's
// separators; a dot in a folder name or at the start of the file name does not count.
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

// The pages of the file that row writes first: its own and those of every
// later row that shares the file.
int32_t pagesInOutput(int row);
