#include "viewer/command/sessions/Sessions.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/command/run/NoteUnderFile.h"
#include "viewer/command/sessions/ScriptedUser.h"
#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/command/terminal/TerminalUser.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/pdf/write/HeldSaves.h"
#include "viewer/tables/Documents.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The viewer sees a run only from outside: it starts when the Options dialog
// is ended by its default item ("Split", or Enter), and it gave 1 when it
// reached the question after its report. Every alert and dialog passes here
// on its way to the user. The run's saves are held until then: its outputs
// replace the earlier ones together, or none does.
class RunTally : public DialogUser, public FrontEnd {
public:
    RunTally(DialogUser& dialogs, FrontEnd& alerts) : dialogs(dialogs), alerts(alerts)
    {
        setDialogUser(this);
        setFrontEnd(this);
        holdSaves(true);
    }
    ~RunTally() override
    {
        dropSaves();
        holdSaves(false);
        setDialogUser(nullptr);
        setFrontEnd(nullptr);
    }
    RunTally(const RunTally&) = delete;
    RunTally& operator=(const RunTally&) = delete;

    int started = 0;
    int completed = 0;
    // The file the command works on: every note is shown under its name.
    std::string file;
    // So is the question after the report, when several files are split.
    bool nameQuestions = false;

    void dialogShown(const ADMDialogRec& dialog) override { dialogs.dialogShown(dialog); }
    void dialogRedrawn(const ADMDialogRec& dialog) override { dialogs.dialogRedrawn(dialog); }
    void dialogClosed(const ADMDialogRec& dialog) override
    {
        if (dialog.modal && dialog.endedBy != noItem && dialog.endedBy == dialog.defaultItem) {
            // What a run that failed had saved goes before the next one starts.
            dropSaves();
            ++started;
        }
        dialogs.dialogClosed(dialog);
    }
    DialogAction nextAction(const ADMDialogRec& dialog) override { return dialogs.nextAction(dialog); }

    void showNote(const char* message) override { alerts.showNote(noteUnderFile(file, message).c_str()); }
    bool askConfirm(const char* question) override
    {
        // The report has landed after the outputs: the run is whole.
        if (completed < started) {
            keepLandedSaves();
            ++completed;
        }
        return alerts.askConfirm(nameQuestions ? noteUnderFile(file, question).c_str() : question);
    }
    // A run that failed leaves the earlier split as it was.
    void commandEnded() { dropSaves(); }
    // The file the command works on now, under whose name notes are shown,
    // and whose report lands after its outputs.
    void fileStarted(const std::string& path)
    {
        file = path;
        holdSavesForReport(path.empty() ? "" : reportPathOf(path));
    }

private:
    void dropSaves()
    {
        std::string left = dropHeldSaves();
        if (!left.empty())
            showNote(("The split did not finish" + left).c_str());
    }

    DialogUser& dialogs;
    FrontEnd& alerts;
};

// Before a file is split: a save replaces only its earlier outputs as they
// were written, unless the user let every file at their names go.
void limitReplacing(const std::string& file, bool replace)
{
    ReplaceableFiles files;
    if (!replace)
        files = replaceableBy(file);
    files.howToReplace = howToReplace;
    setReplaceableFiles(files);
}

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
        int completedBefore = tally.completed;
        // A file is split only by a run that completed: leaving the dialog with
        // "&Cancel" splits nothing.
        allDone = viewer.pressToolButton() && tally.completed > completedBefore && allDone;
        tally.commandEnded();
        tally.fileStarted("");
        viewer.closeFile();
    }
    setReadFollower(nullptr);
    setSaveFollower(nullptr);
    return allDone && tally.completed == tally.started;
}
