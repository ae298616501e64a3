// Steps of the split run that other parts of the plug-in fill.
#pragma once

#include <cstdint>

int16_t progressOpen();
int16_t progressShowPage();
void progressClose();

const int reportPathSize = 255;  // 254 characters and a NUL

// "%s_split_report.txt" of the base path; false when it does not fit.
bool formatReportPath(char* reportPath, const char* basePath);

// Writes the report and offers to open it; false when the file did not open.
int16_t writeSplitReport(const char* basePath, const char* fullPath, int32_t pageLimit);
