// Whoever works the dialogs that the dialog manager shows: a script or a
// person at a terminal. The dialog manager tells it what is on screen and,
// while a modal dialog is up, asks it what the user does next.
#pragma once

#include "host/boundary/HostInterface.h"

struct ADMDialogRec;

struct DialogAction {
    enum Kind {
        pressItem,    // the item `itemId` is clicked, or pressed with the Space key
        pressEnter,   // the default item is pressed
        pressEscape,  // the cancel item is pressed
        closeWindow,  // the window is closed: the dialog ends at once, as by its cancel item
    };
    Kind kind;
    ASInt32 itemId;
};

class DialogUser {
public:
    virtual ~DialogUser() = default;
    virtual void dialogShown(const ADMDialogRec& dialog) = 0;
    // The dialog asked to be drawn again at once, with the texts just set.
    virtual void dialogRedrawn(const ADMDialogRec& dialog) = 0;
    virtual void dialogClosed(const ADMDialogRec& dialog) = 0;
    // The modal dialog waits for the user.
    virtual DialogAction nextAction(const ADMDialogRec& dialog) = 0;
};

DialogUser& dialogUser();
// Null: nobody is there; every modal dialog is closed as soon as it waits.
void setDialogUser(DialogUser* user);
