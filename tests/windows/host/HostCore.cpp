/*
 * Keeps the host's side of the core table in file-level containers: atoms, callbacks, offered
 * tables and a stack of exception frames. The table's functions fill and search them, and the
 * accessors let the test inspect the outcome. A raised error goes to the restore procedure of the
 * innermost frame; if that frame belongs to runInHostFrame, control jumps back there and the error
 * code becomes its result.
 */
#include "tests/windows/host/HostCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace {

struct HostCallback {
    ASExtension owner;
    void* procedure;
};

struct PushedFrame {
    ASExceptionFrame* frame;
    ASRestoreProc restore;
};

std::vector<std::string> atomTexts{""};  // atom 0 is never handed out
std::map<std::string, ASAtom> atomsByText;
std::deque<HostCallback> callbacks;      // never destroyed, as the boundary promises
std::map<std::pair<std::string, ASVersion>, const void*> offeredTables;
std::vector<TableRequest> requests;
std::vector<PushedFrame> frames;
std::vector<std::string> raisedErrors;
size_t framesLeft;

ASAtom HOSTCALL atomFromString(const char* text)
{
    auto found = atomsByText.find(text);
    if (found != atomsByText.end())
        return found->second;
    // The atom is the index its text is about to take. Slot 0 is filled from the start, so the
    // first new text gets 1 and the next 2; a repeated text gets its earlier number from the map.
    ASAtom atom = static_cast<ASAtom>(atomTexts.size());
    atomTexts.push_back(text);
    atomsByText.emplace(text, atom);
    return atom;
}

ASCallback HOSTCALL callbackCreate(ASExtension owner, void* procedure)
{
    callbacks.push_back({owner, procedure});
    // The handle is the record's own address. It stays good as more callbacks are added, because
    // push_back on a deque does not move the existing elements.
    return reinterpret_cast<ASCallback>(&callbacks.back());
}

const void* HOSTCALL extensionMgrGetHFT(ASAtom tableName, ASVersion version)
{
    std::string name = atomText(tableName);
    // Noted before the search, so lookups that find nothing are listed too.
    requests.push_back({name, version});
    auto found = offeredTables.find({name, version});
    return found == offeredTables.end() ? nullptr : found->second;
}

void HOSTCALL pushExceptionFrame(ASExceptionFrame* frame, ASRestoreProc restore) { frames.push_back({frame, restore}); }

void HOSTCALL popExceptionFrame()
{
    if (!frames.empty())
        frames.pop_back();
}

void HOSTCALL hostFree(void* memory) { std::free(memory); }

void HOSTCALL raise(ASInt32 errorCode) { raiseHostError(errorCode, "ASRaise"); }

const CoreTable coreTable = {
    atomFromString, callbackCreate, extensionMgrGetHFT, pushExceptionFrame, popExceptionFrame, hostFree, raise,
};

void HOSTCALL restoreHostFrame(ASExceptionFrame* frame, ASInt32 errorCode)
{
    frame->errorCode = errorCode;
    // Lands in the setjmp of runInHostFrame with the value 1, which takes the path past its if
    // block.
    longjmp(frame->jumpBuffer, 1);
}

// Drops the frame and every frame that was pushed after it and is now dead;
// gives how many of those there were.
size_t popFramesDownTo(ASExceptionFrame* frame)
{
    // With the frames H, A, B pushed in that order, popping down to H drops B and A, counts both,
    // then drops H uncounted and gives 2.
    size_t dead = 0;
    while (!frames.empty()) {
        bool found = frames.back().frame == frame;
        frames.pop_back();
        if (found)
            break;
        ++dead;
    }
    return dead;
}

}  // namespace

const CoreTable* hostCoreTable() { return &coreTable; }

void offerHostTable(const char* name, ASVersion version, const void* table)
{
    offeredTables[{name, version}] = table;
}

const std::vector<TableRequest>& tableRequests() { return requests; }

ASAtom hostAtom(const char* text) { return atomFromString(text); }

std::string atomText(ASAtom atom) { return atom < atomTexts.size() ? atomTexts[atom] : std::string(); }

ASExtension callbackOwner(ASCallback callback) { return reinterpret_cast<HostCallback*>(callback)->owner; }

void* callbackProcedure(ASCallback callback)
{
    return callback == nullptr ? nullptr : reinterpret_cast<HostCallback*>(callback)->procedure;
}

void raiseHostError(ASInt32 errorCode, const char* what)
{
    raisedErrors.push_back(what);
    if (frames.empty()) {
        std::printf("FAIL host error \"%s\" raised with no exception frame pushed\n", what);
        // _Exit need not flush stdio, so the message is pushed out first.
        std::fflush(stdout);
        std::_Exit(3);
    }
    // The frame is still on the stack while its restore procedure runs; for a frame of
    // runInHostFrame, popFramesDownTo removes it after the jump.
    PushedFrame innermost = frames.back();
    innermost.restore(innermost.frame, errorCode);
    std::printf("FAIL the restore procedure of an exception frame returned\n");
    std::fflush(stdout);
    std::_Exit(3);
}

const std::vector<std::string>& raisedHostErrors() { return raisedErrors; }

ASInt32 runInHostFrame(void (*step)(void* data), void* data)
{
    ASExceptionFrame frame;
    frame.errorCode = 0;
    // Pushed before the step runs, so an error raised while the step has no frame of its own ends
    // up here.
    pushExceptionFrame(&frame, restoreHostFrame);
    if (setjmp(frame.jumpBuffer) == 0) {
        step(data);
        framesLeft = popFramesDownTo(&frame);
        return 0;
    }
    framesLeft = popFramesDownTo(&frame);
    return frame.errorCode;
}

size_t framesLeftByLastStep() { return framesLeft; }
