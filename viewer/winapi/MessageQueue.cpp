/*
 * Stands in for the Windows message loop with a first-in, first-out queue of tasks: posting adds
 * one, peeking turns the front one into a message, and dispatching that message runs it. The queue
 * has no lock.
 */
#include "viewer/winapi/StandIn.h"

#include <deque>

namespace {

struct QueuedTask {
    StandInTask task;
    void* data;
};

std::deque<QueuedTask>& queue()
{
    static std::deque<QueuedTask> tasks;
    return tasks;
}

// Each queued task travels as one message of this kind; its parameters carry the task.
const UINT taskMessage = 0x8000;

StandInTask idleWork = nullptr;
void* idleData = nullptr;

}  // namespace

extern "C" {

void standInPostTask(StandInTask task, void* data) { queue().push_back({task, data}); }

void standInWhenQueueEmpty(StandInTask work, void* data)
{
    idleWork = work;
    idleData = data;
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeFlags)
{
    // Idle work may post tasks, so the queue is tested again afterwards.
    if (queue().empty() && idleWork != nullptr)
        idleWork(idleData);
    if (queue().empty())
        return 0;
    QueuedTask next = queue().front();
    // Without PM_REMOVE the task stays in front and the next peek gives it again.
    if (removeFlags & PM_REMOVE)
        queue().pop_front();
    *msg = MSG{};
    msg->message = taskMessage;
    msg->wParam = reinterpret_cast<WPARAM>(next.task);
    msg->lParam = reinterpret_cast<LPARAM>(next.data);
    return 1;
}

BOOL WINAPI TranslateMessage(const MSG*) { return 0; }

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (msg->message == taskMessage && msg->wParam != 0)
        reinterpret_cast<StandInTask>(msg->wParam)(reinterpret_cast<void*>(msg->lParam));
    return 0;
}
}
