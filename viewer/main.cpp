// tobrinel: the stand-in viewer's command. Opens each PDF, splits it with the
// plug-in and answers the plug-in's question as the options say.
#include "Documents.h"
#include "FrontEnd.h"
#include "HostErrors.h"
#include "PlugInSeam.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char usage[] =
    "Usage: tobrinel [-b|--keep-bookmarks] [--open-report] FILE.pdf...\n"
    "Splits each PDF into one PDF per page size, beside it: FILE_<size>.pdf,\n"
    "pages in source order, and writes the report FILE_split_report.txt.\n"
    "  -b, --keep-bookmarks  each output keeps the bookmarks of its own pages\n"
    "      --open-report     open each report when done (default: leave it)\n"
    "  -h, --help            show this text\n"
    "Exit status: 0 when every file was split, 1 otherwise, 2 on bad usage.\n";

struct Options {
    bool keepBookmarks = false;
    bool openReport = false;
    std::vector<std::string> files;
};

// Gives false for an unknown option and when no file is named. After "--" everything is a file, so
// "-b -- -x.pdf" keeps bookmarks and names the file "-x.pdf". Options hold for all files, wherever
// they stand.
bool parseOptions(int argc, char** argv, Options& options)
{
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (onlyFiles || arg.empty() || arg[0] != '-')
            options.files.push_back(arg);
        else if (arg == "--")
            onlyFiles = true;
        else if (arg == "-b" || arg == "--keep-bookmarks")
            options.keepBookmarks = true;
        else if (arg == "--open-report")
            options.openReport = true;
        else
            return false;
    }
    return !options.files.empty();
}

// Carries the view out of openFile, which can return nothing through runViewerCommand.
AVDoc openedView;

void openFile(void* path) { openedView = openDocumentView(static_cast<const char*>(path)); }

bool splitFile(const std::string& file, bool keepBookmarks)
{
    // The report names the file by its full path.
    std::string path = std::filesystem::absolute(file).lexically_normal().string();
    openedView = nullptr;
    // The path belongs to this function, outside the frame, so a jump out of openFile skips no
    // destructor of it. The cast only fits the void pointer; openFile makes it const again.
    if (!runViewerCommand(openFile, const_cast<char*>(path.c_str())))
        return false;
    // The split is given neither path nor view, so the view must be open by now. It is closed
    // whether or not the split succeeded.
    bool done = splitActiveDocument(keepBookmarks);
    closeDocumentView(openedView);
    return done;
}

}  // namespace

int main(int argc, char** argv)
{
    // Looked for before anything else is parsed, so help is shown even beside an unknown option or
    // without a file.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Lives until main returns, since setFrontEnd keeps just its address. The option becomes the
    // answer to every question asked.
    ScriptedFrontEnd script(options.openReport);
    setFrontEnd(&script);
    connectPlugIn();
    bool allDone = true;
    // The call stands before the && so that a failed file does not keep later ones from being
    // split.
    for (const std::string& file : options.files)
        allDone = splitFile(file, options.keepBookmarks) && allDone;
    return allDone ? 0 : 1;
}
