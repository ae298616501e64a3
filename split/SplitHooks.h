// Steps of the split run that other parts of the plug-in fill.
#pragma once

#include <cstdint>

// Shows the progress window, closing one a failed run left open; always 0.
int16_t progressOpen();
// Shows currentPageNumber and currentSizeLabel in the window, if one is open; always 0.
int16_t progressShowPage();
// Closes the window and lets go of its suites; nothing when none is open.
void progressClose();

const int reportPathSize = 255;  // 254 characters and a NUL

// "%s_split_report.txt" of the base path; false when it does not fit.
bool formatReportPath(char* reportPath, const char* basePath);

// Writes the report and offers to open it; false when the file did not open.
int16_t writeSplitReport(const char* basePath, const char* fullPath, int32_t pageLimit);
