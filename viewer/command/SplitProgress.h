// A split as the viewer follows it, for the person at the terminal: the
// progress window's own texts with what the viewer itself knows (the
// document's page count, the share done, the time left), then each output as
// it is saved; and, once the file is done, a plain line that sums it up.
#pragma once

#include "ProgressLine.h"
#include "SaveFollower.h"

#include <string>

struct ADMDialogRec;

// Seconds since any fixed moment, steadily rising.
double steadySeconds();

// A few redraws a second read as smooth movement and cost nothing next to
// the work they show.
const double progressRedrawInterval = 0.2;

class SplitProgress : public SaveFollower {
public:
    using Clock = double (*)();

    // With a null line nothing is drawn and the clock is not read while the
    // file is split; the tally for the plain line is kept all the same.
    explicit SplitProgress(ProgressLine* line, Clock clock = steadySeconds) : line(line), clock(clock) {}

    // The next file is about to be opened.
    void fileStarted();
    // It is open, with this many pages.
    void fileOpened(long long pageCount);

    // A modeless window, such as the progress window.
    void windowShown(const ADMDialogRec& window);
    void windowRedrawn(const ADMDialogRec& window);
    void windowClosed(const ADMDialogRec& window);

    void saveStarted(const char* path) override;
    void saveAdvanced(int percent) override;

    // Takes the line away, so that a note or a question starts clean.
    void clear();

    // "split plan.pdf: 6 outputs, 100,000 pages, 4.1 s", the file named as given.
    std::string summary(const std::string& file) const;

private:
    // Whether a redraw now would come soon enough after the last one to be
    // left out; a state that must be seen is drawn regardless.
    bool tooSoon(double now) const;
    void drawWindow(const ADMDialogRec& window, double now);
    void drawSave(double now);

    ProgressLine* line;
    Clock clock;
    double fileStart = 0;
    long long pageCount = 0;
    double phaseStart = 0;      // the window's opening, or the current save's start
    double lastDrawn = 0;
    bool drawn = false;
    int outputsSaved = 0;       // saves begun for this file
    int outputsToSave = 0;      // the documents made and still open when the window closed
    std::string saving;         // the name of the output being saved
    int savePercent = 0;
};
