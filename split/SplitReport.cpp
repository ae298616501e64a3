#include "SplitHooks.h"

#include "HostTables.h"
#include "SizeClasses.h"
#include "SplitRun.h"
#include "Version.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The pages of the file that row writes first: its own and those of every
// later row that shares the file.
int32_t pagesInOutput(int row)
{
    int32_t pages = 0;
    for (int other = row; other < sizeClassTable.count; ++other) {
        const SizeClass& sizeClass = sizeClassTable.rows[other];
        if (sizeClass.created && sameOutputName(sizeClass.label, sizeClassTable.rows[row].label, platformPaths))
            pages += sizeClass.pageCount;
    }
    return pages;
}

bool writeReportLines(std::FILE* report, const char* fullPath, int32_t pageLimit)
{
    bool written = std::fprintf(report, "Tobrinel %s\r\n", TOBRINEL_VERSION) >= 0 &&
                   std::fprintf(report, "-------------------------\r\n\r\n") >= 0 &&
                   std::fprintf(report, "PDF Filename          : %s\r\n", fullPath) >= 0 &&
                   std::fprintf(report, "Total Pages           : %d\r\n", static_cast<int>(pageLimit)) >= 0 &&
                   std::fprintf(report, "\r\nSplit to file(s)\r\n----------------\r\n") >= 0;
    for (int row = 0; written && row < sizeClassTable.count; ++row) {
        if (sizeClassTable.rows[row].created && firstRowOfOutput(row) == row)
            written = std::fprintf(report, "%s = %d Pages\r\n", sizeClassTable.rows[row].outputPath,
                                   static_cast<int>(pagesInOutput(row))) >= 0;
    }
    return written && std::fflush(report) == 0;
}

}  // namespace

// The note with the report's path and the system's reason appended.
void noteReportFailure(const char* note, const char* reportPath, int error)
{
    char message[reportPathSize + 128];
    std::snprintf(message, sizeof message, "%s %s: %s", note, reportPath, std::strerror(error != 0 ? error : EIO));
    acroView()->AVAlertNote(message);
}

bool formatReportPath(char* reportPath, const char* basePath)
{
    int length = std::snprintf(reportPath, reportPathSize, "%s_split_report.txt", basePath);
    return length >= 0 && length < reportPathSize;
}

int16_t writeSplitReport(const char* basePath, const char* fullPath, int32_t pageLimit)
{
    char reportPath[reportPathSize];
    if (!formatReportPath(reportPath, basePath)) {
        acroView()->AVAlertNote("Can't open report file");
        return 0;
    }
    errno = 0;
    std::FILE* report = std::fopen(reportPath, "wb");
    if (report == nullptr) {
        noteReportFailure("Can't open report file", reportPath, errno);
        return 0;
    }
    bool written = writeReportLines(report, fullPath, pageLimit);
    int writeError = errno;
    // A full disk shows only at the flush or the close; a cut-off report is not kept.
    if (std::fclose(report) != 0 || !written) {
        if (written)
            writeError = errno;
        std::remove(reportPath);
        noteReportFailure("Error writing report file", reportPath, writeError);
        return 0;
    }
    if (acroView()->AVAlertConfirm("Done!, Do you wish to open report now ?"))
        ShellExecuteA(nullptr, "open", reportPath, nullptr, nullptr, SW_SHOW);
    return 1;
}
