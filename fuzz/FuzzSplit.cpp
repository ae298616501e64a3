// The whole split of a PDF given as bytes: the stand-in viewer opens it, loads
// the real plug-in from Plug_ins beside this program, presses its button and
// answers "Split", as `tobrinel` does. Outputs go to a scratch folder that is
// emptied after every input.
#include "host/boundary/BoundaryNames.h"
#include "viewer/command/sessions/Sessions.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ToolBar.h"
#include "viewer/tables/ViewerTables.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path scratch;
AVToolButton button;
AVDoc openedView;

void openFile(void* path) { openedView = openDocumentView(static_cast<const char*>(path)); }

void press(void*) { pressToolButton(button); }

bool pressButton() { return runViewerCommand(press, nullptr); }

bool openInput(const std::string& file)
{
    openedView = nullptr;
    runViewerCommand(openFile, const_cast<char*>(file.c_str()));
    return openedView != nullptr;
}

void closeInput() { closeDocumentView(openedView); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    std::string folder = (fs::temp_directory_path() / "tobrinel-fuzz-split-XXXXXX").string();
    if (error || mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "fuzz_split: no scratch folder\n");
        std::exit(1);
    }
    scratch = folder;
    offerViewerTables();
    resetToolBarToDefault();
    resetMenubarToDefault();
    loadPlugInFolder((program.parent_path() / "Plug_ins").string());
    initialisePlugIns();
    button = findToolButton(plugInName);
    if (button == nullptr) {
        std::fprintf(stderr, "fuzz_split: the plug-in is not in %s/Plug_ins\n", program.parent_path().c_str());
        std::exit(1);
    }
    std::atexit([] { fs::remove_all(scratch); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = (scratch / "input.pdf").string();
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SessionOptions options;
    options.quiet = true;
    // Half the inputs bring their bookmarks along, so that the outline code is reached too.
    options.keepBookmarks = size % 2 == 1;
    ViewerSteps viewer{openInput, pressButton, closeInput};
    runScriptedSession({input}, options, viewer);
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch))
        fs::remove_all(entry.path());
    return 0;
}
