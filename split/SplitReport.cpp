#include "split/SplitHooks.h"

#include "host/HostTables.h"
#include "host/Version.h"
#include "split/FileReplacement.h"
#include "split/SizeClasses.h"
#include "split/SplitRun.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The note with the report's path and the system's reason appended.
void noteReportFailure(const char* note, const char* reportPath, int error)
{
    char message[reportPathSize + 128];
    std::snprintf(message, sizeof message, "%s %s: %s", note, reportPath, std::strerror(error));
    acroView()->AVAlertNote(message);
}

// errno after a failure, or EIO where the library set none.
int failureReason() { return errno != 0 ? errno : EIO; }

// Room for the report's name and the suffix of a temporary one.
const int temporaryPathSize = reportPathSize + 16;

// A new file beside the report, under a name that nothing has yet: a name
// taken meanwhile, by a file or a planted link, is passed over.
std::FILE* createTemporaryBeside(const char* reportPath, char* temporaryPath)
{
    static unsigned counter;
    unsigned seed = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(std::clock());
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned suffix = (seed + ++counter * 2654435761u) & 0xFFFFFFu;
        std::snprintf(temporaryPath, temporaryPathSize, "%s.%06x.tmp", reportPath, suffix);
        if (std::FILE* file = createNewFile(temporaryPath))
            return file;
        // Only a name already taken is worth another try.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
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

bool formatReportPath(char* reportPath, const char* basePath)
{
    int length = std::snprintf(reportPath, reportPathSize, "%s_split_report.txt", basePath);
    return length >= 0 && length < reportPathSize;
}

int16_t writeSplitReport(const char* basePath, const char* fullPath, int32_t pageLimit)
{
    char reportPath[reportPathSize];
    char temporaryPath[temporaryPathSize];
    // Written beside the report and renamed into place, as the outputs are: an
    // old report stays whole until the new one is, and a link at its name is
    // replaced, never written through.
    if (!formatReportPath(reportPath, basePath)) {
        acroView()->AVAlertNote("Can't open report file");
        return 0;
    }
    // What would refuse the finished report (a read-only old one, a folder)
    // refuses it before a byte is written, as opening it would.
    errno = 0;
    int refusal = replacementRefusal(reportPath);
    std::FILE* report = refusal == 0 ? createTemporaryBeside(reportPath, temporaryPath) : nullptr;
    if (report == nullptr) {
        noteReportFailure("Can't open report file", reportPath, refusal != 0 ? refusal : failureReason());
        return 0;
    }
    // The first failure's reason is the one told. A full disk shows only at
    // the flush or the close; a cut-off report is not kept.
    errno = 0;
    int error = writeReportLines(report, fullPath, pageLimit) ? 0 : failureReason();
    if (std::fclose(report) != 0 && error == 0)
        error = failureReason();
    if (error == 0 && !replaceFile(temporaryPath, reportPath))
        error = failureReason();
    if (error != 0) {
        std::remove(temporaryPath);
        noteReportFailure("Error writing report file", reportPath, error);
        return 0;
    }
    if (acroView()->AVAlertConfirm("Done!, Do you wish to open report now ?"))
        ShellExecuteA(nullptr, "open", reportPath, nullptr, nullptr, SW_SHOW);
    return 1;
}
