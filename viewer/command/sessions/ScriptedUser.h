// A user who follows a script: each step presses an item, named by the text
// that the dialog shows on it, or a key. Notes go to stderr and questions are
// answered as told; modeless windows go to the split's progress, when it is followed.
#pragma once

#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/dialogs/DialogUser.h"
#include "viewer/errors/FrontEnd.h"

#include <deque>
#include <string>

class ScriptedUser : public DialogUser, public FrontEnd {
public:
    // A null progress keeps modeless windows silent; `quietAnswers` answers
    // questions without writing them down.
    ScriptedUser(bool confirmAnswer, SplitProgress* progress, bool quietAnswers = false)
        : answers(confirmAnswer), progress(progress), confirmAnswer(confirmAnswer), quietAnswers(quietAnswers)
    {
    }

    void press(const std::string& itemText);
    void pressEnter();
    void pressEscape();
    void closeWindow();
    // Steps not yet taken.
    size_t stepsLeft() const { return steps.size(); }

    void dialogShown(const ADMDialogRec& dialog) override;
    void dialogRedrawn(const ADMDialogRec& dialog) override;
    void dialogClosed(const ADMDialogRec& dialog) override;
    // The next step; a dialog that waits when the script is done is closed.
    DialogAction nextAction(const ADMDialogRec& dialog) override;

    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;

private:
    struct Step {
        DialogAction::Kind kind;
        std::string itemText;
    };

    std::deque<Step> steps;
    ScriptedFrontEnd answers;
    SplitProgress* progress;
    bool confirmAnswer;
    bool quietAnswers;
};
