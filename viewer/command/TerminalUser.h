// A person at a terminal: the dialogs on screen are drawn from their
// templates, Tab and Shift-Tab move the focus in template order, Space presses
// the focused item, Enter the default item and Escape the cancel item. Notes
// and questions are prompts under the dialogs.
#pragma once

#include "DialogUser.h"
#include "FrontEnd.h"

#include <map>
#include <string>

#include <termios.h>

// Standard input and output are both terminals.
bool terminalAvailable();

class TerminalUser : public DialogUser, public FrontEnd {
public:
    // Takes the terminal (keys unbuffered and unechoed) until destroyed.
    TerminalUser();
    ~TerminalUser() override;
    TerminalUser(const TerminalUser&) = delete;
    TerminalUser& operator=(const TerminalUser&) = delete;

    void dialogShown(const ADMDialogRec& dialog) override;
    void dialogRedrawn(const ADMDialogRec& dialog) override;
    void dialogClosed(const ADMDialogRec& dialog) override;
    DialogAction nextAction(const ADMDialogRec& dialog) override;

    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;

private:
    void redraw(const std::string& prompt);
    void moveFocus(const ADMDialogRec& dialog, int step);

    termios saved;
    bool restore;
    std::map<const ADMDialogRec*, ASInt32> focus;
    double lastModelessRedraw = 0;
};
