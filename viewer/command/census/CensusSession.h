// How the `tobrinel` command asks the plug-in for a census of each file: it
// chooses the "Count page sizes..." item and reads the note the plug-in shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What the viewer does for a census.
struct CensusSteps {
    // Opens the file as the active document; false when it could not be
    // opened, after the viewer has said why.
    std::function<bool(const std::string& file)> openFile;
    // Chooses the plug-in's census item; false when a viewer error ended the command.
    std::function<bool()> chooseCensusItem;
    // Closes the file opened last.
    std::function<void()> closeFile;
};

// For each file: opens it, chooses the item and prints the census note on
// standard output (as it stands, or as one JSON object per line with json,
// a file that gives none included); other notes go to stderr. True when
// every file gave its census.
bool runCensusSession(const std::vector<std::string>& files, bool json, const CensusSteps& viewer);

// With --json: the object of a file that gives no census, its source and the
// note that told why (also for a file the run refused before counting).
void printCensusFailure(const std::string& file, const std::string& note);
