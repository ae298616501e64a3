// The person at the screen, played by the test: answers the Options dialog
// from inside its loop, notes what the progress window shows, and takes the
// pictures of both.
#pragma once

#include "resources/ResourceNumbers.h"

#include <string>
#include <vector>

// Starts watching the host's dialogs. Pictures go into pictureFolder (a
// Windows path) unless it is empty.
void answerDialogs(const std::string& pictureFolder);

// What the Options dialog looked like each time it was shown.
struct OptionsShowing {
    std::string title;
    bool keepBookmarksTicked;
    std::vector<std::string> missingItems;  // "id text" of items not found as the template has them
};
const std::vector<OptionsShowing>& optionsShowings();

// What the progress window showed at each redraw: counter and size label.
struct ProgressShown {
    std::string counter;
    std::string label;
};
const std::vector<ProgressShown>& progressShown();

// Pictures written, and those that could not be.
const std::vector<std::string>& picturesTaken();
const std::vector<std::string>& picturesFailed();
