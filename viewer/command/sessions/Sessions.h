// The two ways the `tobrinel` command drives the plug-in's split command:
// scripted, pressing the dialog's items for each file as a person would, or
// interactive, with a person at the terminal.
#pragma once

#include "viewer/command/options/SessionOptions.h"

#include <functional>
#include <string>
#include <vector>

// What the viewer does for a session.
struct ViewerSteps {
    // Opens the file as the active document; false when it could not be
    // opened, after the viewer has said why.
    std::function<bool(const std::string& file)> openFile;
    // Presses the plug-in's tool button; false when a viewer error ended the command.
    std::function<bool()> pressToolButton;
    // Closes the file opened last.
    std::function<void()> closeFile;
};

// For each file: opens it, presses the button, ticks "Keep bookmarks" when
// asked, presses "Split", answers the question after the report, presses
// "&Cancel" when the dialog comes back, and closes the file. Notes go to
// stderr, and so does the progress line when stderr is a terminal, and a plain
// line for each file split. True when every file was opened and its run gave 1.
bool runScriptedSession(const std::vector<std::string>& files, const SessionOptions& options,
                        const ViewerSteps& viewer);

// For each file: opens it, presses the button and leaves the dialogs, notes
// and questions to the person at the terminal until the command ends, then
// closes the file. True when every file was opened and every run gave 1.
// `replace` as in SessionOptions.
bool runInteractiveSession(const std::vector<std::string>& files, bool replace, const ViewerSteps& viewer);
