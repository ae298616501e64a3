// One line on a terminal, rewritten in place at every redraw and erased when
// the work it shows is done: a modeless window such as the progress window,
// or the save of an output.
#pragma once

#include <cstdio>
#include <string>

struct ADMDialogRec;
struct ADMItemRec;

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out) : out(out) {}
    // Rewrites the line: for a `share` (0 to 1) that is not negative a bar of
    // it with its percentage, then `text`. The bar stands first, so that it
    // holds still while the text changes, and gives up cells on a narrow
    // terminal; the line is cut to the terminal's width, so that it never wraps
    // and the next redraw covers it.
    void show(double share, const std::string& text);
    // Takes the line away, so that a note or the next prompt starts clean.
    void clear();

private:
    std::FILE* out;
    bool showing = false;
};

// The window's visible texts in reading order (top to bottom, left to right),
// joined by blanks: "Extracting page: 3 8.26x11.69". `afterNumber` follows the
// first text that is a whole number: with " of 4", "Extracting page: 3 of 4 8.26x11.69".
std::string dialogLine(const ADMDialogRec& dialog, const std::string& afterNumber = "");

// The first item among the window's visible texts in reading order that
// shows a whole number; null when none does.
const ADMItemRec* numberItem(const ADMDialogRec& dialog);

// Its number; -1 when it shows none.
long long shownNumber(const ADMDialogRec& dialog);
