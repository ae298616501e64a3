// A user action run as the viewer runs every command, inside its own frame,
// counting what the plug-in told and asked the user meanwhile. The plug-in
// gives the viewer no result for a command; this is what the viewer can see.
#pragma once

struct CommandOutcome {
    bool raised;     // a host error ended the command (and was shown as a note)
    int notes;       // note alerts shown, that one included
    int questions;   // questions asked
};

CommandOutcome runWatchedCommand(void (*command)(void* data), void* data);
