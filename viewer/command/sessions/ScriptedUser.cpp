/*
 * Plays back a queue of steps, one for each call of nextAction, and looks up an item's id by its
 * text only when its step is due. Modeless windows are passed to the progress, if there is one,
 * and modal dialogs are not. Notes and questions clear the progress before anything else is done
 * with them.
 */
#include "viewer/command/sessions/ScriptedUser.h"

#include "viewer/dialogs/DialogManager.h"

#include <cstdio>

void ScriptedUser::press(const std::string& itemText) { steps.push_back({DialogAction::pressItem, itemText}); }

void ScriptedUser::pressEnter() { steps.push_back({DialogAction::pressEnter, {}}); }

void ScriptedUser::pressEscape() { steps.push_back({DialogAction::pressEscape, {}}); }

void ScriptedUser::closeWindow() { steps.push_back({DialogAction::closeWindow, {}}); }

void ScriptedUser::dialogShown(const ADMDialogRec& dialog)
{
    if (progress != nullptr && !dialog.modal)
        progress->windowShown(dialog);
}

void ScriptedUser::dialogRedrawn(const ADMDialogRec& dialog)
{
    if (progress != nullptr && !dialog.modal)
        progress->windowRedrawn(dialog);
}

// The line stays until the next thing to show replaces it: the first save's.
void ScriptedUser::dialogClosed(const ADMDialogRec& dialog)
{
    if (progress != nullptr && !dialog.modal)
        progress->windowClosed(dialog);
}

DialogAction ScriptedUser::nextAction(const ADMDialogRec& dialog)
{
    if (steps.empty())
        return {DialogAction::closeWindow, 0};
    Step step = steps.front();
    // The step is used up even when no item matches: if "Keep bookmarks" is not found, the dialog
    // is closed and the next one gets "Split".
    steps.pop_front();
    if (step.kind != DialogAction::pressItem)
        return {step.kind, 0};
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        // Of several items with the same text the first that has an id is pressed.
        if (item->text == step.itemText && item->shape.id != noItem)
            return {DialogAction::pressItem, item->shape.id};
    }
    std::fprintf(stderr, "tobrinel: the dialog has no item \"%s\"; closing it\n", step.itemText.c_str());
    return {DialogAction::closeWindow, 0};
}

void ScriptedUser::showNote(const char* message)
{
    if (progress != nullptr)
        progress->clear();
    answers.showNote(message);
}

bool ScriptedUser::askConfirm(const char* question)
{
    if (progress != nullptr)
        progress->clear();
    // The value is the one `answers` was built with; only the passing on of the question is left
    // out.
    if (quietAnswers)
        return confirmAnswer;
    return answers.askConfirm(question);
}
