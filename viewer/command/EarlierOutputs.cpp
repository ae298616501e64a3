#include "EarlierOutputs.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char sourceLabel[] = "PDF Filename          : ";
const char reportSuffix[] = "_split_report.txt";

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

// The output named by a line "PATH = N Pages".
std::string outputOfLine(const std::string& line)
{
    size_t equals = line.rfind(" = ");
    return equals != std::string::npos && endsWith(line, " Pages") ? line.substr(0, equals) : "";
}

// The report's source, when the report stands beside it and lists the file.
bool reportListsFile(const fs::path& report, const fs::path& file, std::string& source)
{
    std::error_code error;
    // Only a regular file is read: a FIFO under that name would never answer.
    if (!fs::is_regular_file(report, error))
        return false;
    std::ifstream in(report, std::ios::binary);
    bool listed = false;
    for (std::string line; std::getline(in, line);) {
        if (endsWith(line, "\r"))
            line.pop_back();
        if (startsWith(line, sourceLabel))
            source = line.substr(sizeof sourceLabel - 1);
        else if (!line.empty() && sameFile(outputOfLine(line), file))
            listed = true;
    }
    if (!listed || !fs::is_regular_file(source, error))
        return false;
    fs::path besideSource = fs::path(source).replace_extension().string() + reportSuffix;
    return sameFile(besideSource, report);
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
