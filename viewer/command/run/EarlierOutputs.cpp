#include "viewer/command/run/EarlierOutputs.h"

#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/source/SourceFile.h"
#include "viewer/pdf/source/SourcePasswords.h"
#include "viewer/pdf/write/OutputStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <cctype>
#include <filesystem>
#include <set>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char reportSuffix[] = "_split_report.txt";
// A report holds at most a line per size class: a few kilobytes.
const size_t reportSizeLimit = 1 << 20;

struct ListedOutput {
    std::string path;
    long pages;
};

struct SplitReport {
    std::string source;
    std::vector<ListedOutput> outputs;
};

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// The whole number that the text is; -1 when it is none.
long wholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads the report when it is a regular file no larger than a report can be;
// a larger one is noted and left unread.
bool readReport(const fs::path& report, std::string& text)
{
    // Non-blocking: a FIFO under that name must not hold the run up.
    int fd = open(report.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bool small = regular && static_cast<unsigned long long>(status.st_size) <= reportSizeLimit;
    // One byte past the limit tells a file that grew since.
    text.assign(small ? reportSizeLimit + 1 : 0, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, &text[got], text.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(got);
    // Every file named beside it asks again: the note is given once.
    static std::set<std::string> noted;
    if (regular && (!small || got > reportSizeLimit) && noted.insert(report.string()).second)
        frontEnd().showNote(
            ("Ignoring " + shownName(report.string()) + ": over 1 MB, it is no report of a split").c_str());
    return small && got <= reportSizeLimit;
}

// The lines of a text whose every line ends in CR LF; false when one does not.
bool crlfLines(const std::string& text, std::vector<std::string>& lines)
{
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return false;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return true;
}

// "PATH = N Pages", N at least 1.
bool outputOfLine(const std::string& line, ListedOutput& output)
{
    size_t equals = line.rfind(" = ");
    if (equals == std::string::npos || !endsWith(line, " Pages"))
        return false;
    output.path = line.substr(0, equals);
    output.pages = wholeNumber(line.substr(equals + 3, line.size() - equals - 3 - 6));
    return output.pages > 0;
}

// The report read by the form a split writes it in, every line of it: the
// title, the source, the total, and the outputs, whose pages add up to it.
bool parseReport(const std::string& text, SplitReport& report)
{
    const char sourceLabel[] = "PDF Filename          : ";
    const char totalLabel[] = "Total Pages           : ";
    std::vector<std::string> lines;
    if (!crlfLines(text, lines) || lines.size() < 8)
        return false;
    const std::string& title = lines[0];
    const std::string prefix = "Tobrinel v";
    if (!startsWith(title, prefix) || title.size() == prefix.size() ||
        title.find_first_not_of("0123456789.", prefix.size()) != std::string::npos)
        return false;
    if (lines[1] != std::string(25, '-') || !lines[2].empty() || !startsWith(lines[3], sourceLabel) ||
        !startsWith(lines[4], totalLabel) || !lines[5].empty() || lines[6] != "Split to file(s)" ||
        lines[7] != std::string(16, '-'))
        return false;
    report.source = lines[3].substr(sizeof sourceLabel - 1);
    long total = wholeNumber(lines[4].substr(sizeof totalLabel - 1));
    for (size_t i = 8; i < lines.size(); ++i) {
        ListedOutput output;
        if (!outputOfLine(lines[i], output))
            return false;
        report.outputs.push_back(output);
        total -= output.pages;
    }
    return total == 0;
}

// The number of pages the PDF's page tree says it holds; -1 when it cannot be
// read. An output of a split states it truly, and reading it costs little
// beside walking every page, which the run's checks, made before any file is
// split, would do for every earlier output named.
long statedPageCount(const fs::path& file)
{
    PasswordTrials trials(file.string());
    long stated = -1;
    try {
        openTryingPasswords(trials, [&](const std::string& password) {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            try {
                pdf.processInputSource(std::make_shared<SourceFile>(file.c_str()), password.c_str());
            } catch (const QPDFExc& error) {
                if (error.getErrorCode() == qpdf_e_password)
                    throw PasswordRefused();
                throw;
            }
            QPDFObjectHandle count = pdf.getRoot().getKey("/Pages").getKey("/Count");
            stated = count.isInteger() ? static_cast<long>(count.getIntValue()) : -1;
        });
    } catch (const std::exception&) {
    }
    return stated;
}

// The report beside the source, when it is one that a split of the source wrote.
bool readReportOf(const std::string& source, SplitReport& report)
{
    std::string text;
    return readReport(reportPathOf(source), text) && parseReport(text, report) && sameFile(report.source, source);
}

bool isOutputName(const std::string& path, const std::string& base)
{
    return startsWith(path, base + "_") && endsWith(path, ".pdf");
}

// The report's source, when the report is one that a split of it wrote beside
// it, and lists the file under its own output name with the pages it holds.
bool reportListsFile(const fs::path& reportPath, const fs::path& file, std::string& source)
{
    std::string text;
    SplitReport report;
    if (!readReport(reportPath, text) || !parseReport(text, report))
        return false;
    std::error_code error;
    if (!fs::is_regular_file(report.source, error))
        return false;
    std::string base = fs::path(report.source).replace_extension().string();
    if (!sameFile(base + reportSuffix, reportPath))
        return false;
    for (const ListedOutput& output : report.outputs) {
        if (isOutputName(output.path, base) && sameFile(output.path, file)) {
            source = report.source;
            // A file as the split wrote it holds the pages the report lists,
            // and need not be opened to show it: the run's checks are made
            // for every earlier output named, before any file is split.
            return outputMarkOf(output.path) == OutputMark::asWritten || statedPageCount(file) == output.pages;
        }
    }
    return false;
}

}  // namespace

bool findEarlierOutput(const std::string& file, EarlierOutput& found)
{
    fs::path path(file);
    std::string name = path.filename().string();
    if (!endsWith(name, ".pdf"))
        return false;
    // An output is named SOURCE_LABEL.pdf, and labels may hold '_' themselves:
    // every '_' may end the source's name.
    for (size_t cut = name.find('_'); cut != std::string::npos; cut = name.find('_', cut + 1)) {
        fs::path report = path.parent_path() / (name.substr(0, cut) + reportSuffix);
        if (reportListsFile(report, path, found.source)) {
            found.report = report.string();
            return true;
        }
    }
    return false;
}

const char howToReplace[] = "give --replace to let the split replace it";

std::string reportPathOf(const std::string& source)
{
    return fs::path(source).replace_extension().string() + reportSuffix;
}

std::string foreignReportOf(const std::string& source)
{
    std::string report = reportPathOf(source);
    struct stat status;
    SplitReport read;
    if (lstat(report.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return "";
    return S_ISREG(status.st_mode) && readReportOf(source, read) ? "" : report;
}

ReplaceableFiles replaceableBy(const std::string& source)
{
    ReplaceableFiles files;
    files.any = false;
    SplitReport report;
    if (!readReportOf(source, report))
        return files;
    std::string base = fs::path(source).replace_extension().string();
    for (const ListedOutput& output : report.outputs) {
        if (!isOutputName(output.path, base))
            continue;
        // The mark tells more than the page count, without opening the file
        // (nor asking for its password); without marks, the count must serve.
        OutputMark mark = outputMarkOf(output.path);
        bool asWritten = mark == OutputMark::asWritten ||
                         (mark == OutputMark::unkept && statedPageCount(output.path) == output.pages);
        (asWritten ? files.mayGo : files.changed).push_back(output.path);
    }
    return files;
}

void limitReplacing(const std::string& file, bool replace)
{
    ReplaceableFiles files;
    if (!replace)
        files = replaceableBy(file);
    files.howToReplace = howToReplace;
    setReplaceableFiles(files);
}
