// tobrinel: the stand-in viewer's command. Loads the plug-ins in Plug_ins
// beside the program, opens each PDF and presses the Tobrinel button, answering
// the plug-in's question as the options say.
#include "host/boundary/BoundaryNames.h"
#include "viewer/command/census/CensusSession.h"
#include "viewer/command/options/CommandArguments.h"
#include "viewer/command/options/PasswordSources.h"
#include "viewer/command/options/ProgramVersion.h"
#include "viewer/command/options/SizeTableOption.h"
#include "viewer/command/process/TcmallocLog.h"
#include "viewer/command/process/ViewerStart.h"
#include "viewer/command/run/FileJobs.h"
#include "viewer/command/run/NoteUnderFile.h"
#include "viewer/command/run/RunPlan.h"
#include "viewer/command/sessions/Sessions.h"
#include "viewer/command/terminal/TerminalUser.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/source/SourcePasswords.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ToolBar.h"
#include "viewer/tables/UserSteps.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

// In --about the note is what the user asked for: it goes to standard output.
class NotesToStdout : public FrontEnd {
public:
    void showNote(const char* message) override { std::printf("%s\n", shownMessage(message).c_str()); }
    bool askConfirm(const char*) override { return false; }
};

// When the plug-in's button or item is not there, the plug-in most likely is not either.
void notePlugInMissing(const char* what, const char* name)
{
    std::fprintf(stderr, "tobrinel: no %s %s: is Tobrinel.api in %s?\n", name, what,
                 shownName(plugInFolderBesideProgram()).c_str());
}

AVDoc openedView;

// Opens the file as the active view; null when it could not be opened (the viewer said why).
AVDoc openView(const std::string& file)
{
    // The report names the file by its full path.
    std::string path = std::filesystem::absolute(file).lexically_normal().string();
    openedView = openViewAsUser(path);
    return openedView;
}

void refuseForbiddenCopies(void*) { refuseForbiddenPageCopies(openedView); }

// Opens the file for a census, which refuses what a split would refuse at its
// first page copy.
bool openCountable(const std::string& file)
{
    if (openView(file) == nullptr)
        return false;
    if (runViewerCommand(refuseForbiddenCopies, nullptr))
        return true;
    closeDocumentView(openedView);
    return false;
}

int splitFiles(const CommandLine& options)
{
    AVToolButton button = findToolButton(plugInName);
    if (button == nullptr) {
        notePlugInMissing("button on the tool bar", plugInName);
        return 1;
    }
    ViewerSteps viewer;
    viewer.openFile = [](const std::string& file) { return openView(file) != nullptr; };
    viewer.pressToolButton = [button] { return runViewerCommand(pressStep, button); };
    viewer.closeFile = [] { closeDocumentView(openedView); };
    clearLeftoversBeside(options.files);
    RunPlan plan = planRun(options.files, options.session.replace, options.session.quiet);
    SessionOptions session = options.session;
    session.severalFiles = plan.toSplit.size() > 1;
    int jobs = options.jobs == 0 ? usableCores() : options.jobs;
    if (!options.interactive && jobs > 1 && plan.toSplit.size() > 1) {
        auto splitOne = [&](const std::string& file) { return runScriptedSession({file}, session, viewer); };
        ProgressLine line(stderr);
        bool drawn = !session.quiet && isatty(STDERR_FILENO);
        return runFileJobs(plan.toSplit, jobs, splitOne, drawn ? &line : nullptr) && !plan.anyRefused ? 0 : 1;
    }
    if (!options.interactive)
        return runScriptedSession(plan.toSplit, session, viewer) && !plan.anyRefused ? 0 : 1;
    if (!terminalAvailable()) {
        std::fprintf(stderr, "tobrinel: -i needs a terminal\n");
        return 2;
    }
    return runInteractiveSession(plan.toSplit, options.session.replace, viewer) && !plan.anyRefused ? 0 : 1;
}

int countFiles(const CommandLine& options)
{
    AVMenuItem item = findMenuItem(censusItemName);
    if (item == nullptr) {
        notePlugInMissing("menu item", censusItemName);
        return 1;
    }
    CensusSteps viewer;
    viewer.openFile = openCountable;
    viewer.chooseCensusItem = [item] { return runViewerCommand(chooseStep, item); };
    viewer.closeFile = [] { closeDocumentView(openedView); };
    // The files a split would take, with the same notes for the others.
    RunPlan plan = planRun(options.files, false, options.session.quiet);
    if (options.json) {
        for (const auto& [file, note] : plan.refused)
            printCensusFailure(file, note);
    }
    return runCensusSession(plan.toSplit, options.json, viewer) && !plan.anyRefused ? 0 : 1;
}

int showAbout()
{
    AVMenuItem item = findMenuItem(aboutItemName);
    if (item == nullptr) {
        notePlugInMissing("menu item", aboutItemName);
        return 1;
    }
    NotesToStdout notes;
    FrontEnd& previous = frontEnd();
    setFrontEnd(&notes);
    bool shown = runViewerCommand(chooseStep, item);
    setFrontEnd(&previous);
    return shown ? 0 : 1;
}

// Asks each enable procedure, so it runs inside the viewer's frame.
void printUserInterface(void*)
{
    std::printf("Tool bar:\n");
    for (AVToolButton button : toolBarButtons()) {
        std::printf("  %s", atomText(button->name));
        if (!button->helpText.empty())
            std::printf("  \"%s\"", button->helpText.c_str());
        std::printf("\n");
    }
    for (AVMenu menu : menubarMenus()) {
        std::printf("Menu %s:\n", menu->name.c_str());
        for (AVMenuItem item : menu->items)
            std::printf("  %s  [%s]  %s\n", item->title.c_str(), item->name.c_str(),
                        menuItemEnabled(item) ? "enabled" : "disabled");
    }
}

int listUserInterface(const CommandLine& options)
{
    std::vector<AVDoc> views;
    for (const std::string& file : options.files) {
        NotesUnderFile notes(file);
        AVDoc view = openView(file);
        if (view != nullptr)
            views.push_back(view);
    }
    bool listed = runViewerCommand(printUserInterface, nullptr);
    for (AVDoc view : views)
        closeDocumentView(view);
    return listed && views.size() == options.files.size() ? 0 : 1;
}

int run(const CommandLine& options)
{
    switch (options.mode) {
    case Mode::split:
        return splitFiles(options);
    case Mode::about:
        return showAbout();
    case Mode::list:
        return listUserInterface(options);
    case Mode::census:
        return countFiles(options);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
#if TOBRINEL_LINKS_TCMALLOC
    dropTcmallocAllocationFailures();
#endif
    CommandLine options;
    std::string problem;
    if (!readCommandLine(argc, argv, options, problem))
        return usageError(problem);
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (options.version) {
        printProgramVersion();
        return 0;
    }
    if (!options.sizeTable.empty() && !chooseSizeTable(options.sizeTable, plugInFolderBesideProgram()))
        return 2;
    if (options.passwordByFile && !readPasswordFile(options.passwordFile, options.password, problem))
        return usageError(problem);
    setSourcePassword(options.password);
    if (!options.passwordByOption && !options.passwordByFile)
        askPasswordsAtTerminal();
    startViewer();
    int status = 1;
    try {
        status = run(options);
    } catch (const std::bad_alloc&) {
        // Memory that ran out outside any viewer call still ends in one line.
        std::fprintf(stderr, "tobrinel: %s\n", outOfMemoryMessage);
    }
    unloadPlugIns();
    return status;
}
