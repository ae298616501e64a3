// How the stand-in viewer fails a host operation: it jumps to the innermost
// exception frame, as the real viewer does. Nothing thrown ever crosses into
// plug-in code; every library call runs inside atBoundary.
#pragma once

#include "host/boundary/HostInterface.h"

#include <exception>
#include <new>

void pushExceptionFrame(ASExceptionFrame* frame, ASRestoreProc restore);
void popExceptionFrame();

// How many frames are pushed: whoever pushes one pops it on every path.
int exceptionFrameDepth();

// Records the message and jumps to the innermost frame; never returns.
[[noreturn]] void raiseHostError(const char* message);

// The code every error raised by the stand-in carries.
const ASInt32 hostErrorCode = 1;

// Raises the error of that code again: the message of the last error when the
// code is its code.
[[noreturn]] void HOSTCALL raiseHostCode(ASInt32 errorCode);

// The message of the last raised error.
const char* lastHostError();

void copyErrorMessage(char* target, unsigned size, const char* message);

// What the user reads when memory ran out, in place of the library's own words.
extern const char outOfMemoryMessage[];

// Runs work and turns anything it throws into a host error. The frames that
// the jump leaves must hold no objects with destructors, so keep those inside work.
template <class Work>
void atBoundary(Work&& work)
{
    char message[512];
    bool failed = false;
    try {
        work();
    } catch (const std::bad_alloc&) {
        copyErrorMessage(message, sizeof message, outOfMemoryMessage);
        failed = true;
    } catch (const std::exception& error) {
        copyErrorMessage(message, sizeof message, error.what());
        failed = true;
    } catch (...) {
        copyErrorMessage(message, sizeof message, "unexpected failure");
        failed = true;
    }
    if (failed)
        raiseHostError(message);
}

// Runs call(data) inside a frame of the viewer's own, so that a host error
// raised in it stops here. Gives the error's code, 0 when none was raised.
ASInt32 runInFrame(void (*call)(void* data), void* data);

// The viewer's own outermost frame around a command: a host error that no
// inner frame caught is shown as an alert. Gives false when one was.
bool runViewerCommand(void (*command)(void* data), void* data);
