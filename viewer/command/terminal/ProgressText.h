// The texts of the progress line and of the line that sums up a split, as
// plain functions of numbers and names.
#pragma once

#include <string>

// 28221 gives "28,221"; for counts, never negative.
std::string groupedNumber(long long number);

// A duration as a person reads it, to the nearest second: "6 s", "2 min 5 s",
// "1 h 3 min".
std::string durationText(double seconds);

// "6 s left", once `elapsed` seconds of work that did `share` (0 to 1) of it
// tell how long the rest takes; "" before that, and for the last moment.
std::string timeLeftText(double elapsed, double share);

// "[#####-----]  50%": `cells` cells between the brackets and the percentage
// in four columns; both count only what is fully done.
std::string shareBar(double share, int cells);

// "split plan.pdf: 6 outputs, 100,000 pages, 4.1 s"; the file as shownName
// shows it.
std::string splitSummary(const std::string& file, int outputs, long long pages, double seconds);

// "Reading plan.pdf" while `file` is opened: its name without the folder.
std::string readingText(const std::string& file);

// "plan_A4.pdf" for an output being saved at `path`.
std::string savedFileName(const char* path);
