/*
 * Turns a host error raised inside a step into a plain false return, using setjmp and longjmp.
 */
#include "host/ExceptionFrame.h"

#include "host/HostTables.h"

#include <csetjmp>

namespace {

// Resumes at the frame's save point with a nonzero result.
void HOSTCALL restoreToSavePoint(ASExceptionFrame* frame, ASInt32 errorCode)
{
    frame->errorCode = errorCode;
    longjmp(frame->jumpBuffer, 1);
}

}  // namespace

bool runGuarded(void (*step)(void* data), void* data, ASInt32& errorCode)
{
    ASExceptionFrame frame;
    if (setjmp(frame.jumpBuffer) != 0) {
        // Both ways out pop the frame, because it lives in this function's stack storage.
        core()->ASPopExceptionFrame();
        errorCode = frame.errorCode;
        return false;
    }
    core()->ASPushExceptionFrame(&frame, restoreToSavePoint);
    step(data);
    core()->ASPopExceptionFrame();
    return true;
}
