/*
 * Counts runs started and completed from the dialogs and questions passing through, and settles
 * the held saves by those counts. A start raises one count; the next question raises the other and
 * keeps the saves. Saves still held at a new start, at the command's end or on destruction are
 * dropped.
 */
#include "viewer/command/sessions/RunTally.h"

#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/command/run/NoteUnderFile.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/pdf/write/HeldSaves.h"

RunTally::RunTally(DialogUser& dialogs, FrontEnd& alerts) : dialogs(dialogs), alerts(alerts)
{
    setDialogUser(this);
    setFrontEnd(this);
    holdSaves(true);
}

RunTally::~RunTally()
{
    dropSaves();
    holdSaves(false);
    setDialogUser(nullptr);
    setFrontEnd(nullptr);
}

void RunTally::dialogClosed(const ADMDialogRec& dialog)
{
    // Without the noItem test, a dialog that has no default item and was closed by no item would
    // count as a start.
    if (dialog.modal && dialog.endedBy != noItem && dialog.endedBy == dialog.defaultItem) {
        // What a run that failed had saved goes before the next one starts.
        dropSaves();
        ++started;
    }
    dialogs.dialogClosed(dialog);
}

void RunTally::showNote(const char* message) { alerts.showNote(noteUnderFile(file, message).c_str()); }

bool RunTally::askConfirm(const char* question)
{
    // The report has landed after the outputs: the run is whole.
    if (completed < started) {
        // With started 1 and completed 0 this runs once; a second question finds 1 and 1 and
        // passes straight through.
        keepLandedSaves();
        ++completed;
    }
    return alerts.askConfirm(nameQuestions ? noteUnderFile(file, question).c_str() : question);
}

void RunTally::fileStarted(const std::string& path)
{
    file = path;
    holdSavesForReport(path.empty() ? "" : reportPathOf(path));
}

void RunTally::dropSaves()
{
    std::string left = dropHeldSaves();
    if (!left.empty())
        showNote(("The split did not finish" + left).c_str());
}
