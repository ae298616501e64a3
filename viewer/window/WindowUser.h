// A person at the desktop: the dialog manager's dialogs are windows of their
// own (DialogWindow), notes and questions are message dialogs. A modal
// dialog waits in a main loop of its own until the user acts on it. While a
// split runs, the plug-in's drain of the message queue after each page runs
// the main loop a few times a second, so that the progress window moves and
// the viewer's window answers; closing it or pressing Escape in the progress
// window stops the split as Ctrl-C does, and the held saves are dropped.
#pragma once

#include "viewer/dialogs/DialogUser.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/pdf/write/SaveFollower.h"
#include "viewer/window/DialogWindow.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the user reads when a split was stopped.
extern const char splitStoppedMessage[];

class WindowUser : public DialogUser, public FrontEnd, public SaveFollower {
public:
    // Dialogs belong to `owner`. Runs the main loop at each drain of the
    // message queue until destroyed.
    explicit WindowUser(Gtk::Window& owner);
    ~WindowUser() override;
    WindowUser(const WindowUser&) = delete;
    WindowUser& operator=(const WindowUser&) = delete;

    void dialogShown(const ADMDialogRec& dialog) override;
    void dialogRedrawn(const ADMDialogRec& dialog) override;
    void dialogClosed(const ADMDialogRec& dialog) override;
    DialogAction nextAction(const ADMDialogRec& dialog) override;

    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;

    void saveStarted(const char* path) override;
    void saveAdvanced(int percent) override;

    // A command begins: no stop asked, no file saved.
    void commandStarted();
    // Stops the split that runs at the next page or save; closes a modal
    // dialog that waits, as its cancel item would.
    void requestStop();
    // The outputs saved since the command began.
    const std::vector<std::string>& savedFiles() const { return saved; }

private:
    static void drainWork(void* user);
    // Shows what changed in the modeless windows and lets the main loop run,
    // no more often than a few times a second.
    void runMainLoopNow();
    void act(const ADMDialogRec& dialog, const DialogAction& action);

    Gtk::Window& owner;
    std::map<const ADMDialogRec*, std::unique_ptr<DialogWindow>> windows;
    std::deque<std::pair<const ADMDialogRec*, DialogAction>> actions;
    double lastRun = 0;
    bool stopAsked = false;
    bool stopQueued = false;
    std::vector<std::string> saved;
};
