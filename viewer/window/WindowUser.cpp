#include "viewer/window/WindowUser.h"

#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/window/MessageDialogs.h"
#include "viewer/winapi/StandIn.h"

#include <stdexcept>

const char splitStoppedMessage[] = "The split was stopped: none of its files was kept";

namespace {

// Runs as a message that the plug-in dispatches, in plug-in code between two
// pages, where a host error ends the command as any failing host call does.
void stopSplit(void*) { raiseHostError(splitStoppedMessage); }

// Enough to take in a burst of input and draw a frame, never so much that
// the split waits on a busy desktop.
const int mostEventsAtOnce = 64;

}  // namespace

WindowUser::WindowUser(Gtk::Window& owner) : owner(owner) { standInWhenQueueEmpty(drainWork, this); }

WindowUser::~WindowUser() { standInWhenQueueEmpty(nullptr, nullptr); }

void WindowUser::drainWork(void* data)
{
    auto* user = static_cast<WindowUser*>(data);
    user->runMainLoopNow();
    if (user->stopAsked && !user->stopQueued) {
        user->stopQueued = true;
        standInPostTask(stopSplit, nullptr);
    }
}

void WindowUser::runMainLoopNow()
{
    double now = steadySeconds();
    if (now - lastRun < progressRedrawInterval && !stopAsked)
        return;
    lastRun = now;
    for (auto& shown : windows) {
        if (!shown.first->modal)
            shown.second->sync();
    }
    for (int events = 0; events < mostEventsAtOnce && g_main_context_pending(nullptr); ++events)
        g_main_context_iteration(nullptr, FALSE);
}

void WindowUser::act(const ADMDialogRec& dialog, const DialogAction& action)
{
    if (dialog.modal) {
        actions.emplace_back(&dialog, action);
        return;
    }
    // The progress window takes no input but the wish to stop.
    if (action.kind == DialogAction::pressEscape || action.kind == DialogAction::closeWindow)
        requestStop();
}

void WindowUser::dialogShown(const ADMDialogRec& dialog)
{
    auto window = std::make_unique<DialogWindow>(
        dialog, owner, [this, &dialog](const DialogAction& action) { act(dialog, action); });
    pushAlertOwner(window.get());
    window->present();
    windows[&dialog] = std::move(window);
    lastRun = 0;
}

void WindowUser::dialogRedrawn(const ADMDialogRec& dialog)
{
    // A progress window changes with every page; it is shown as the main loop runs.
    auto shown = windows.find(&dialog);
    if (shown != windows.end() && dialog.modal)
        shown->second->sync();
}

void WindowUser::dialogClosed(const ADMDialogRec& dialog)
{
    auto shown = windows.find(&dialog);
    if (shown == windows.end())
        return;
    popAlertOwner(shown->second.get());
    shown->second->hide();
    windows.erase(shown);
    for (auto at = actions.begin(); at != actions.end();)
        at = at->first == &dialog ? actions.erase(at) : at + 1;
}

DialogAction WindowUser::nextAction(const ADMDialogRec& dialog)
{
    auto shown = windows.find(&dialog);
    if (shown == windows.end())
        return {DialogAction::closeWindow, 0};
    shown->second->sync();
    for (;;) {
        if (stopAsked)
            return {DialogAction::closeWindow, 0};
        for (auto at = actions.begin(); at != actions.end(); ++at) {
            if (at->first == &dialog) {
                DialogAction action = at->second;
                actions.erase(at);
                return action;
            }
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

void WindowUser::showNote(const char* message) { showMessage(message, false); }

bool WindowUser::askConfirm(const char* question) { return askYesNo(question); }

void WindowUser::saveStarted(const char* path)
{
    // The saves are held: a failure here drops every one of them.
    if (stopAsked)
        throw std::runtime_error(splitStoppedMessage);
    saved.emplace_back(path);
    runMainLoopNow();
}

void WindowUser::saveAdvanced(int)
{
    runMainLoopNow();
    if (stopAsked)
        throw std::runtime_error(splitStoppedMessage);
}

void WindowUser::commandStarted()
{
    stopAsked = false;
    stopQueued = false;
    saved.clear();
}

void WindowUser::requestStop() { stopAsked = true; }
