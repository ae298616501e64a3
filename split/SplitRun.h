// The split run: every page of the active document into the output document
// of its size class, saved beside the source.
#pragma once

#include "SizeClasses.h"

#include <cstdint>

const int16_t splitNoDocument = -9;
const int16_t splitStopped = 0;
const int16_t splitDone = 1;

extern int32_t currentPageNumber;
extern char currentSizeLabel[labelSize];
extern int16_t keepBookmarks;

int16_t runSplit();

// Both give false, with the buffer left empty, when the text does not fit.
bool getSourcePath(PDDoc document, char* sourcePath);
void stripExtension(char* path);

int16_t createClassDocument(int row);
int16_t copyPageToClass(PDDoc source, int row, int32_t pageIndex);
int16_t saveClassDocuments(const char* basePath);
void pumpMessages();
