// How the stand-in viewer reaches the plug-in's split command.
#pragma once

// Makes the plug-in's host tables point at this viewer.
void connectPlugIn();

// Runs the split on the active document inside the viewer's command frame;
// gives true when the run completed.
bool splitActiveDocument(bool keepBookmarks);
