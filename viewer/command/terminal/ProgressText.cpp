/*
 * Turns counts, seconds and shares into the short strings that the progress displays and the
 * closing summary are built from. The functions keep no state: groupedNumber feeds counted, which
 * feeds splitSummary, and durationText feeds timeLeftText. File names pass through shownName
 * before they are joined in.
 */
#include "viewer/command/terminal/ProgressText.h"

#include "viewer/errors/ShownNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// An estimate from less than this much work jumps about too much to help.
const double secondsBeforeEstimate = 1.0;

std::string counted(long long number, const char* noun)
{
    return groupedNumber(number) + " " + noun + (number == 1 ? "" : "s");
}

}  // namespace

std::string groupedNumber(long long number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so that a comma put in does not shift the places still to come:
    // 1234567 gets one at 4, then one at 1.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string durationText(double seconds)
{
    // Rounded before the unit is chosen, so 59.6 reads "1 min 0 s" and not "60 s".
    long long whole = std::llround(std::max(seconds, 0.0));
    if (whole < 60)
        return std::to_string(whole) + " s";
    if (whole < 3600)
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

std::string timeLeftText(double elapsed, double share)
{
    if (elapsed < secondsBeforeEstimate || share <= 0 || share >= 1)
        return "";
    // A quarter done in 10 s leaves 10 * 0.75 / 0.25 = 30 s.
    double left = elapsed * (1 - share) / share;
    return left < 0.5 ? "" : durationText(left) + " left";
}

std::string shareBar(double share, int cells)
{
    share = std::clamp(share, 0.0, 1.0);
    // Rounding down keeps unfinished work from looking done: 0.995 of 20 cells fills 19 and shows
    // 99%.
    int done = static_cast<int>(std::floor(share * cells));
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(std::floor(share * 100)));
    return "[" + std::string(static_cast<size_t>(done), '#') + std::string(static_cast<size_t>(cells - done), '-') +
           "] " + percent;
}

std::string splitSummary(const std::string& file, int outputs, long long pages, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "split " + shownName(file) + ": " + counted(outputs, "output") + ", " + counted(pages, "page") + ", " + time;
}

std::string readingText(const std::string& file)
{
    return "Reading " + shownName(std::filesystem::path(file).filename().string());
}

std::string savedFileName(const char* path) { return shownName(std::filesystem::path(path).filename().string()); }
