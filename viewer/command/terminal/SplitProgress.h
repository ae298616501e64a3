// A split as the viewer follows it, for the person at the terminal: the file
// being read, with the share of it read so far, then one bar for the whole
// split, pages and saves together, with the progress window's own texts and
// what the viewer itself knows (the document's page count, the time left),
// then each output as it is saved; and, once the file is done, a plain line
// that sums it up.
#pragma once

#include "viewer/command/terminal/ProgressLine.h"
#include "viewer/pdf/source/SourceFile.h"
#include "viewer/pdf/write/SaveFollower.h"

#include <string>

struct ADMDialogRec;

// Seconds since any fixed moment, steadily rising.
double steadySeconds();

// A few redraws a second read as smooth movement and cost nothing next to
// the work they show.
const double progressRedrawInterval = 0.2;

// The share of a split's time that goes to its pages, the rest to its saves:
// about what both take on large files, so that the time left holds steady
// from one phase into the next.
const double pagePhaseShare = 0.5;

class SplitProgress : public SaveFollower, public ReadFollower {
public:
    using Clock = double (*)();

    // With a null line nothing is drawn and the clock is not read while the
    // file is split; the tally for the plain line is kept all the same.
    explicit SplitProgress(ProgressLine* line, Clock clock = steadySeconds) : line(line), clock(clock) {}

    // The file is about to be opened: "Reading plan.pdf" until its pages
    // show, with the share of it read once that can be seen to move.
    void fileStarted(const std::string& file);
    void readAdvanced(double share) override;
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
    void draw(double share, const std::string& text, double now);
    void drawWindow(const ADMDialogRec& window, double now);
    void drawSave(double now);

    ProgressLine* line;
    Clock clock;
    double fileStart = 0;
    std::string reading;        // the line while the file is opened; "" after
    long long pageCount = 0;
    double splitStart = 0;      // the progress window's opening
    double lastDrawn = 0;
    bool drawn = false;
    int outputsSaved = 0;       // saves begun for this file
    int outputsToSave = 0;      // the documents made and still open when the window closed
    std::string saving;         // the name of the output being saved
    int savePercent = 0;
};
