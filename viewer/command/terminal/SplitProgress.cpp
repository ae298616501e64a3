/*
 * Turns the events of a split into one progress line and keeps the tally for its summary. The
 * calls follow the work: fileStarted, readAdvanced, fileOpened, the window calls, then the saves.
 * Pages fill the bar up to pagePhaseShare and saves fill the rest; both go through draw, which
 * adds the time left. All phases share lastDrawn, which holds back redraws that come too soon.
 */
#include "viewer/command/terminal/SplitProgress.h"

#include "viewer/command/terminal/ProgressText.h"
#include "viewer/tables/DocumentRegistry.h"

#include <algorithm>
#include <chrono>

namespace {

std::string withTimeLeft(const std::string& text, double elapsed, double share)
{
    std::string left = timeLeftText(elapsed, share);
    return left.empty() ? text : text + "  " + left;
}

}  // namespace

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SplitProgress::fileStarted(const std::string& file)
{
    fileStart = clock();
    pageCount = 0;
    outputsSaved = 0;
    outputsToSave = 0;
    // The tally above is reset with or without a line, since summary needs it either way.
    if (line == nullptr)
        return;
    reading = readingText(file);
    line->show(-1, reading);
    // A file that opens at once shows no share: it would only flicker.
    lastDrawn = fileStart;
    drawn = true;
}

void SplitProgress::readAdvanced(double share)
{
    // Without a line, reading is never filled, so this check also keeps a null line from being
    // used below.
    if (reading.empty())
        return;
    double now = clock();
    if (tooSoon(now))
        return;
    line->show(share, reading);
    lastDrawn = now;
    drawn = true;
}

void SplitProgress::fileOpened(long long count)
{
    pageCount = count;
    reading.clear();
}

bool SplitProgress::tooSoon(double now) const { return drawn && now - lastDrawn < progressRedrawInterval; }

void SplitProgress::draw(double share, const std::string& text, double now)
{
    line->show(share, withTimeLeft(text, now - splitStart, share));
    lastDrawn = now;
    drawn = true;
}

void SplitProgress::drawWindow(const ADMDialogRec& window, double now)
{
    long long page = shownNumber(window);
    // Page 30 of 120 gives 0.5 * 30 / 120 = 0.125 of the whole split. Without a page number or a
    // page count the share is -1, which leaves out both the bar and the time left.
    bool counted = page >= 0 && pageCount > 0;
    std::string text = dialogLine(window, counted ? " of " + groupedNumber(pageCount) : "");
    draw(counted ? pagePhaseShare * static_cast<double>(page) / static_cast<double>(pageCount) : -1, text, now);
}

void SplitProgress::drawSave(double now)
{
    // More saves than outputsToSave raise the total, so that the text never reads "3 of 2".
    int outputs = std::max(outputsSaved, outputsToSave);
    std::string text = "Saving " + std::to_string(outputsSaved) + " of " + std::to_string(outputs) + ": " + saving;
    // The running save counts by its percentage only: the second of 4 at 50% gives (2 - 1 + 0.5) /
    // 4 = 0.375, so the bar stands at 0.5 + 0.5 * 0.375 = 0.6875.
    double saved = (outputsSaved - 1 + savePercent / 100.0) / outputs;
    draw(pagePhaseShare + (1 - pagePhaseShare) * saved, text, now);
}

void SplitProgress::windowShown(const ADMDialogRec& window)
{
    if (line == nullptr)
        return;
    // The time left is reckoned from here, so the time spent reading the file does not distort it.
    splitStart = clock();
    drawWindow(window, splitStart);
}

void SplitProgress::windowRedrawn(const ADMDialogRec& window)
{
    if (line == nullptr)
        return;
    double now = clock();
    if (!tooSoon(now))
        drawWindow(window, now);
}

void SplitProgress::windowClosed(const ADMDialogRec& window)
{
    if (line == nullptr)
        return;
    // The outputs are all made once the pages are done, and none is saved yet.
    outputsToSave = createdDocumentsOpen();
    // Drawn without asking tooSoon, so that the window's last state is not left out.
    drawWindow(window, clock());
}

void SplitProgress::saveStarted(const char* path)
{
    ++outputsSaved;
    if (line == nullptr)
        return;
    saving = savedFileName(path);
    savePercent = 0;
    drawSave(clock());
}

void SplitProgress::saveAdvanced(int percent)
{
    if (line == nullptr)
        return;
    savePercent = percent;
    double now = clock();
    if (percent >= 100 || !tooSoon(now))
        drawSave(now);
}

void SplitProgress::clear()
{
    if (line != nullptr)
        line->clear();
}

std::string SplitProgress::summary(const std::string& file) const
{
    return splitSummary(file, outputsSaved, pageCount, clock() - fileStart);
}
