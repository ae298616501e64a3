/*
 * Shows the open dialogs on the terminal and turns key presses into actions on them. The
 * constructor switches the terminal to single, unechoed keys and the destructor puts it back.
 * redraw clears the screen and draws all shown dialogs anew, with a prompt or the key help below.
 * For modal dialogs, focus holds the focused item, and nextAction reads keys until one is an
 * action. Modeless windows, reading and saves share lastModelessRedraw, which limits how often
 * they are drawn.
 */
#include "viewer/command/terminal/TerminalUser.h"

#include "viewer/command/terminal/ProgressLine.h"
#include "viewer/command/terminal/ProgressText.h"
#include "viewer/command/terminal/SplitProgress.h"
#include "viewer/command/terminal/TerminalRestore.h"
#include "viewer/command/terminal/TerminalScreen.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/FocusOrder.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/tables/DocumentRegistry.h"
#include "viewer/tables/Documents.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

enum class Key { tab, backTab, space, enter, escape, yes, no, end, other };

// After a lone Escape byte, a key sequence's next byte comes at once; a
// person's next key does not.
const int sequenceWaitMs = 50;

// Waits at most waitMs for a byte, or without limit when waitMs is negative. False means that the
// time ran out, the input ended or the read failed. It reads past stdio, whose buffer could hold
// bytes that poll does not see.
bool nextByte(unsigned char& byte, int waitMs)
{
    if (waitMs >= 0) {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, waitMs) <= 0)
            return false;
    }
    return read(STDIN_FILENO, &byte, 1) == 1;
}

Key readKey()
{
    unsigned char byte;
    if (!nextByte(byte, -1))
        return Key::end;
    switch (byte) {
    case '\t':
        return Key::tab;
    case ' ':
        return Key::space;
    case '\r':
    case '\n':
        return Key::enter;
    case 'y':
    case 'Y':
        return Key::yes;
    case 'n':
    case 'N':
        return Key::no;
    case 4:   // Ctrl-D
        return Key::end;
    case 0x1B:
        break;
    default:
        return Key::other;
    }
    unsigned char next;
    if (!nextByte(next, sequenceWaitMs))
        return Key::escape;
    // The sequence is read up to its first byte from 0x40 to 0x7E, so that its rest is not taken
    // for further keys. Shift-Tab, ESC [ Z, leaves 'Z' in last; an arrow with parameters, such as
    // ESC [ 1 ; 5 A, leaves 'A'.
    unsigned char last = 0;
    while (nextByte(last, sequenceWaitMs) && !(last >= 0x40 && last <= 0x7E)) {
    }
    if (next != '[' && next != 'O')
        return Key::other;
    // Shift-Tab, and the arrows as a second way to move the focus.
    if (last == 'Z' || last == 'A' || last == 'D')
        return Key::backTab;
    if (last == 'B' || last == 'C')
        return Key::tab;
    return Key::other;
}

void write(const std::string& text)
{
    // Flushed at once, because a prompt must be on the screen before the program waits for its
    // key.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

bool terminalAvailable() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

TerminalUser::TerminalUser() : restore(tcgetattr(STDIN_FILENO, &saved) == 0)
{
    if (restore) {
        // Ctrl-C stays a signal: it stops a split as it does without the dialogs.
        termios raw = saved;
        // Without ICANON a key arrives before Enter is pressed; without ECHO it does not show up
        // in the drawn dialogs.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // A read returns as soon as it has one byte and sets no time limit; nextByte does the
        // timed waits with poll.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // Handed over before the change, so that a signal right after it already finds the modes
        // to go back to.
        terminalModesChanged(STDIN_FILENO, saved, true);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    write("\033[?25l");   // no cursor over the dialogs
}

TerminalUser::~TerminalUser()
{
    // restoreTerminalModes also shows the cursor again, as it was told that the cursor is hidden.
    // When the modes could not be read, only the cursor has to be brought back.
    if (restore)
        restoreTerminalModes();
    else
        write("\033[?25h\r\n");
}

void TerminalUser::redraw(const std::string& prompt)
{
    std::string screen = "\033[H\033[2J";
    for (const ADMDialogRec* dialog : shownDialogs()) {
        auto focused = focus.find(dialog);
        ASInt32 focusedItem = focused != focus.end() ? focused->second : noItem;
        screen += terminalText(drawDialog(*dialog, focusedItem, dialog->modal ? ItemTexts{} : progressTexts(*dialog))) +
                  "\r\n";
    }
    // A prompt takes the place of the key help, which appears only when the last of the shown
    // dialogs is modal.
    if (!prompt.empty())
        screen += prompt + "\r\n";
    else if (!shownDialogs().empty() && shownDialogs().back()->modal)
        screen += "Tab/Shift-Tab: move   Space: press   Enter: default   Escape: cancel\r\n";
    write(screen);
}

void TerminalUser::moveFocus(const ADMDialogRec& dialog, int step)
{
    ASInt32 next = nextFocusItem(dialog, focus[&dialog], step);
    if (next != noItem)
        focus[&dialog] = next;
}

ItemTexts TerminalUser::progressTexts(const ADMDialogRec& dialog) const
{
    const ADMItemRec* number = numberItem(dialog);
    if (number == nullptr || pageCount <= 0)
        return {};
    // The easier form comes first: page 7 of 1200 is tried as "7 of 1,200", then as "7/1200". When
    // neither fits, the item keeps its own text.
    for (const std::string& text : {number->text + " of " + groupedNumber(pageCount),
                                    number->text + "/" + std::to_string(pageCount)}) {
        if (fitsItem(dialog, *number, text))
            return {{number, text}};
    }
    return {};
}

void TerminalUser::dialogShown(const ADMDialogRec& dialog)
{
    if (!dialog.modal)
        pageCount = activeDocumentPageCount();
    if (dialog.modal) {
        // The focus takes one step forward from noItem. If there is nothing to move to, it stays
        // noItem, and Space then presses nothing.
        focus[&dialog] = noItem;
        moveFocus(dialog, 1);
    }
    redraw("");
}

void TerminalUser::dialogRedrawn(const ADMDialogRec& dialog)
{
    // A progress window changes with every page: drawing the whole screen
    // each time would cost more than the page did.
    if (!dialog.modal) {
        double now = steadySeconds();
        if (now - lastModelessRedraw < progressRedrawInterval)
            return;
        lastModelessRedraw = now;
    }
    redraw("");
}

void TerminalUser::dialogClosed(const ADMDialogRec& dialog)
{
    if (!dialog.modal) {
        // The outputs are all made once the pages are done, and none is saved yet.
        outputsToSave = createdDocumentsOpen();
        // Starts over here, so that the saves that follow are numbered from 1.
        outputsSaved = 0;
    }
    // The entry is keyed by the dialog's address, which a later dialog could be given again.
    focus.erase(&dialog);
    redraw("");
}

DialogAction TerminalUser::nextAction(const ADMDialogRec& dialog)
{
    // Moving the focus stays inside this loop, and the next round draws it; only a key that acts
    // on the dialog returns.
    for (;;) {
        redraw("");
        switch (readKey()) {
        case Key::tab:
            moveFocus(dialog, 1);
            break;
        case Key::backTab:
            moveFocus(dialog, -1);
            break;
        case Key::space:
            if (focus[&dialog] != noItem)
                return {DialogAction::pressItem, focus[&dialog]};
            break;
        case Key::enter:
            return {DialogAction::pressEnter, 0};
        case Key::escape:
            return {DialogAction::pressEscape, 0};
        case Key::end:
            return {DialogAction::closeWindow, 0};
        default:
            break;
        }
    }
}

void TerminalUser::showNote(const char* message)
{
    redraw(shownMessage(message) + "   [Enter]");
    for (;;) {
        Key key = readKey();
        // The end of input must close the note too: each further read would end the same way and
        // the loop would not stop.
        if (key == Key::enter || key == Key::space || key == Key::escape || key == Key::end)
            break;
    }
    redraw("");
}

bool TerminalUser::askConfirm(const char* question)
{
    redraw(shownMessage(question) + "   [y/n]");
    for (;;) {
        Key key = readKey();
        // Escape and the end of input count as no; other keys are passed over and the question
        // stays.
        if (key == Key::yes || key == Key::no || key == Key::escape || key == Key::end) {
            redraw("");
            return key == Key::yes;
        }
    }
}

void TerminalUser::showSave()
{
    redraw("Saving " + std::to_string(outputsSaved) + " of " + std::to_string(std::max(outputsSaved, outputsToSave)) +
           ": " + saving + "  " + std::to_string(savePercent) + "%");
}

void TerminalUser::saveStarted(const char* path)
{
    ++outputsSaved;
    saving = savedFileName(path);
    savePercent = 0;
    // The start of a save is drawn regardless of the interval, and the wait for the next redraw
    // counts from here.
    lastModelessRedraw = steadySeconds();
    showSave();
}

void TerminalUser::saveAdvanced(int percent)
{
    savePercent = percent;
    double now = steadySeconds();
    // The step to 100 percent is drawn however recent the last redraw was, so that a save does not
    // seem to stop short.
    if (now - lastModelessRedraw < progressRedrawInterval && percent < 100)
        return;
    lastModelessRedraw = now;
    showSave();
}

void TerminalUser::fileStarted(const std::string& file)
{
    reading = readingText(file);
    lastModelessRedraw = steadySeconds();
    redraw(reading);
}

void TerminalUser::readAdvanced(double share)
{
    double now = steadySeconds();
    // reading is filled only between fileStarted and fileOpened, so a share that comes outside
    // that time draws nothing.
    if (reading.empty() || now - lastModelessRedraw < progressRedrawInterval)
        return;
    lastModelessRedraw = now;
    redraw(shareBar(share, 20) + "  " + reading);
}

void TerminalUser::fileOpened() { reading.clear(); }
