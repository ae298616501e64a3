/*
 * Runs the split command over the files one after another, with either a script or a person
 * answering its dialogs. Both ways put a RunTally between the viewer and the user, and judge
 * success by its counts as well as by what the viewer's steps return. The scripted way makes a new
 * tally for each file, while the interactive way keeps one for the whole session. The save and
 * read followers are set before the first file and unset after the last, while the objects they
 * point to still live.
 */
#include "viewer/command/sessions/Sessions.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/command/sessions/RunTally.h"
#include "viewer/command/sessions/ScriptedUser.h"
#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/command/terminal/TerminalUser.h"
#include "viewer/tables/Documents.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool scriptedFile(const std::string& file, const SessionOptions& options, SplitProgress& progress,
                  const ViewerSteps& viewer)
{
    ScriptedUser user(options.openReport, &progress, options.quiet);
    if (options.keepBookmarks)
        user.press("Keep bookmarks");
    user.press("Split");
    user.press("&Cancel");
    // Made before the file is opened, so that a note on opening it takes the
    // reading line away first.
    RunTally tally(user, user);
    tally.fileStarted(file);
    tally.nameQuestions = options.severalFiles;
    progress.fileStarted(file);
    limitReplacing(file, options.replace);
    if (!viewer.openFile(file))
        return false;
    progress.fileOpened(activeDocumentPageCount());
    bool commandEnded = viewer.pressToolButton();
    tally.commandEnded();
    viewer.closeFile();
    progress.clear();
    // Exactly one run must have started and completed: a "Split" that brought no question leaves 1
    // and 0, and the file counts as failed.
    bool split = commandEnded && tally.started == 1 && tally.completed == 1;
    // Logs keep a line per file split; a failure has had its notes already.
    if (split && !options.quiet)
        std::fprintf(stderr, "%s\n", progress.summary(file).c_str());
    return split;
}

}  // namespace

bool runScriptedSession(const std::vector<std::string>& files, const SessionOptions& options,
                        const ViewerSteps& viewer)
{
    ProgressLine line(stderr);
    SplitProgress progress(!options.quiet && isatty(STDERR_FILENO) ? &line : nullptr);
    setSaveFollower(&progress);
    setReadFollower(&progress);
    bool allDone = true;
    // The call stands before the &&, so a file that failed does not keep the later ones from being
    // split.
    for (const std::string& file : files)
        allDone = scriptedFile(file, options, progress, viewer) && allDone;
    setReadFollower(nullptr);
    setSaveFollower(nullptr);
    return allDone;
}

bool runInteractiveSession(const std::vector<std::string>& files, bool replace, const ViewerSteps& viewer)
{
    TerminalUser user;
    RunTally tally(user, user);
    tally.nameQuestions = files.size() > 1;
    setSaveFollower(&user);
    setReadFollower(&user);
    bool allDone = true;
    for (const std::string& file : files) {
        user.fileStarted(file);
        limitReplacing(file, replace);
        bool opened = viewer.openFile(file);
        user.fileOpened();
        if (!opened) {
            allDone = false;
            continue;
        }
        tally.fileStarted(file);
        // The tally's counts run on across files, so this file's run shows only as a rise.
        int completedBefore = tally.completed;
        // A file is split only by a run that completed: leaving the dialog with
        // "&Cancel" splits nothing.
        allDone = viewer.pressToolButton() && tally.completed > completedBefore && allDone;
        // This goes before the name is emptied, so that a note on dropped saves still carries the
        // file's name.
        tally.commandEnded();
        tally.fileStarted("");
        viewer.closeFile();
    }
    setReadFollower(nullptr);
    setSaveFollower(nullptr);
    // A run that failed before a second try succeeded still counts against the session: started is
    // 2 and completed 1, though the file itself passed.
    return allDone && tally.completed == tally.started;
}
