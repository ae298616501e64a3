// The plug-in's side of a host exception frame.
#pragma once

#include "HostInterface.h"

#include <csetjmp>

// The restore procedure of every frame the plug-in pushes: resumes at the
// frame's save point with a nonzero result. Frames between must hold nothing
// with a destructor.
inline void HOSTCALL restoreToSavePoint(ASExceptionFrame* frame, ASInt32 errorCode)
{
    frame->errorCode = errorCode;
    longjmp(frame->jumpBuffer, 1);
}
