// Steps of the split run that other parts of the plug-in fill.
#pragma once

#include <cstdint>

int16_t progressOpen();
int16_t progressShowPage();
void progressClose();

// Writes the report and offers to open it; false when the file did not open.
int16_t writeSplitReport(const char* basePath, const char* fullPath, int32_t pageLimit);
