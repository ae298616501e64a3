// A person at a terminal: the dialogs on screen are drawn from their
// templates, Tab and Shift-Tab move the focus in template order, Space presses
// the focused item, Enter the default item and Escape the cancel item. Notes
// and questions are prompts under the dialogs. The progress window shows its
// page with the document's page count where its counter has room, and each
// output's save follows under it once it is gone.
#pragma once

#include "viewer/command/terminal/TerminalScreen.h"
#include "viewer/dialogs/DialogUser.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/pdf/source/SourceFile.h"
#include "viewer/pdf/write/SaveFollower.h"

#include <map>
#include <string>

#include <termios.h>

// Standard input and output are both terminals.
bool terminalAvailable();

class TerminalUser : public DialogUser, public FrontEnd, public SaveFollower, public ReadFollower {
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

    void saveStarted(const char* path) override;
    void saveAdvanced(int percent) override;

    // "Reading plan.pdf" while the file is opened, with the share of it read,
    // until fileOpened.
    void fileStarted(const std::string& file);
    void readAdvanced(double share) override;
    void fileOpened();

private:
    void redraw(const std::string& prompt);
    // The progress window's counter with the page count, where it fits.
    ItemTexts progressTexts(const ADMDialogRec& dialog) const;
    void showSave();
    void moveFocus(const ADMDialogRec& dialog, int step);

    termios saved;
    bool restore;
    std::map<const ADMDialogRec*, ASInt32> focus;
    double lastModelessRedraw = 0;
    long long pageCount = 0;   // the active document's, while a modeless window is up
    int outputsToSave = 0;     // the documents made and still open when it closed
    int outputsSaved = 0;
    std::string saving;        // the name of the output being saved
    int savePercent = 0;
    std::string reading;       // the line while a file is opened; "" after
};
