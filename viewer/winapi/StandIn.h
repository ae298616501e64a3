// What the viewer's front end tells the stand-in Windows layer: work to hand to
// the plug-in the next time it drains its message queue.
#pragma once

#include <windows.h>

extern "C" {

typedef void (*StandInTask)(void* data);

// Queues a task; DispatchMessageA runs it.
void standInPostTask(StandInTask task, void* data);

// Work that runs whenever PeekMessageA finds the queue empty, before it says
// so: a front end with a main loop of its own runs it there, and may queue a
// task. Null: none.
void standInWhenQueueEmpty(StandInTask work, void* data);

// Opens a file or address as ShellExecuteA's "open" does; gives false when it
// could not, after telling the user why. Null: xdg-open, with failures on stderr.
typedef bool (*StandInOpener)(const char* target);
void standInSetOpener(StandInOpener opener);

}
