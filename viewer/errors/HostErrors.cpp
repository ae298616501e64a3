#include "viewer/errors/HostErrors.h"

#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/ShownNames.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct PushedFrame {
    ASExceptionFrame* frame;
    ASRestoreProc restore;
};

std::vector<PushedFrame>& frames()
{
    static std::vector<PushedFrame> stack;
    return stack;
}

char lastMessage[512];

void HOSTCALL restoreViewerFrame(ASExceptionFrame* frame, ASInt32 errorCode)
{
    frame->errorCode = errorCode;
    longjmp(frame->jumpBuffer, 1);
}

}  // namespace

void pushExceptionFrame(ASExceptionFrame* frame, ASRestoreProc restore)
{
    frames().push_back({frame, restore});
}

void popExceptionFrame()
{
    if (!frames().empty())
        frames().pop_back();
}

int exceptionFrameDepth() { return static_cast<int>(frames().size()); }

const char outOfMemoryMessage[] = "Not enough memory to go on";

void copyErrorMessage(char* target, unsigned size, const char* message)
{
    std::snprintf(target, size, "%s", message);
}

void raiseHostError(const char* message)
{
    // The caller may pass on what lastHostError gave; the text is then in place already, and
    // formatting a buffer onto itself is undefined.
    if (message != lastMessage)
        copyErrorMessage(lastMessage, sizeof lastMessage, message);
    raiseHostCode(hostErrorCode);
}

void HOSTCALL raiseHostCode(ASInt32 errorCode)
{
    if (errorCode != hostErrorCode)
        std::snprintf(lastMessage, sizeof lastMessage, "Error %d", static_cast<int>(errorCode));
    if (frames().empty()) {
        std::fprintf(stderr, "tobrinel: host error outside any frame: %s\n", shownMessage(lastMessage).c_str());
        std::abort();
    }
    // The frame stays pushed: whoever pushed it pops it on its failure path.
    PushedFrame top = frames().back();
    top.restore(top.frame, errorCode);
    std::abort();  // a restore procedure that returns has broken the contract
}

const char* lastHostError() { return lastMessage; }

ASInt32 runInFrame(void (*call)(void* data), void* data)
{
    ASExceptionFrame frame;
    frame.errorCode = 0;
    if (setjmp(frame.jumpBuffer) == 0) {
        pushExceptionFrame(&frame, restoreViewerFrame);
        call(data);
        popExceptionFrame();
        return 0;
    }
    // Frames that the plug-in pushed and did not pop before the jump went with it.
    while (!frames().empty() && frames().back().frame != &frame)
        frames().pop_back();
    popExceptionFrame();
    // A frame restored with code 0 must not look like success, so the general code takes its
    // place.
    return frame.errorCode != 0 ? frame.errorCode : hostErrorCode;
}

bool runViewerCommand(void (*command)(void* data), void* data)
{
    // Memory kept aside for the note that memory ran out, which takes some
    // itself (the file's name it is shown under among it): given back to the
    // allocator just before that note.
    static std::unique_ptr<char[]> reserve;
    const size_t reserveSize = 1 << 20;
    if (!reserve)
        reserve.reset(new (std::nothrow) char[reserveSize]);
    if (runInFrame(command, data) == 0)
        return true;
    if (std::strcmp(lastMessage, outOfMemoryMessage) == 0)
        reserve.reset();
    frontEnd().showNote(lastMessage);
    return false;
}
