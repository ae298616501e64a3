// The viewer sees a run only from outside: it starts when the Options dialog
// is ended by its default item ("Split", or Enter), and it gave 1 when it
// reached the question after its report. Every alert and dialog passes here
// on its way to the user. The run's saves are held until then: its outputs
// replace the earlier ones together, or none does.
#pragma once

#include "viewer/dialogs/DialogUser.h"
#include "viewer/errors/FrontEnd.h"

#include <string>

class RunTally : public DialogUser, public FrontEnd {
public:
    // Stands between the viewer and these two until destroyed.
    RunTally(DialogUser& dialogs, FrontEnd& alerts);
    ~RunTally() override;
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
    void dialogClosed(const ADMDialogRec& dialog) override;
    DialogAction nextAction(const ADMDialogRec& dialog) override { return dialogs.nextAction(dialog); }

    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;
    // A run that failed leaves the earlier split as it was.
    void commandEnded() { dropSaves(); }
    // The file the command works on now, under whose name notes are shown,
    // and whose report lands after its outputs.
    void fileStarted(const std::string& path);

private:
    void dropSaves();

    DialogUser& dialogs;
    FrontEnd& alerts;
};
