// What the viewer's front end tells the stand-in Windows layer: work to hand to
// the plug-in the next time it drains its message queue.
#pragma once

#include <windows.h>

extern "C" {

typedef void (*StandInTask)(void* data);

// Queues a task; DispatchMessageA runs it.
void standInPostTask(StandInTask task, void* data);

}
