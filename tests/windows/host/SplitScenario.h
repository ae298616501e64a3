// The test: the viewer's life with the plug-in, from loading to unloading,
// with one split of a three-page document, checked at every step.
#pragma once

#include <string>

struct ScenarioOptions {
    std::string plugInPath;     // the plug-in library to load
    std::string pictureFolder;  // Windows folder for the dialog pictures; empty: none
};

// Runs the scenario; its checks print as they go (see Checks.h).
void runSplitScenario(const ScenarioOptions& options);
