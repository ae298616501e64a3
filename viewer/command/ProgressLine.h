// A modeless window, such as the progress window, as one line on a terminal,
// rewritten in place at every redraw and erased when the window closes.
#pragma once

#include <cstdio>
#include <string>

struct ADMDialogRec;

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out) : out(out) {}
    void show(const ADMDialogRec& dialog);
    // Takes the line away, so that a note or the next prompt starts clean.
    void clear();

private:
    std::FILE* out;
    bool showing = false;
};

// The window's visible texts in reading order (top to bottom, left to right),
// joined by blanks: "Extracting page: 3 8.26x11.69".
std::string dialogLine(const ADMDialogRec& dialog);
