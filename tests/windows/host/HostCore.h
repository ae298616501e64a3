// "Core" of the Windows test host: atoms, callbacks, the lookup of the other
// tables, and host errors raised through exception frames.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

const CoreTable* hostCoreTable();

// Makes a table findable by name, at exactly that version.
void offerHostTable(const char* name, ASVersion version, const void* table);

// Every lookup the plug-in made, in order.
struct TableRequest {
    std::string name;
    ASVersion version;
};
const std::vector<TableRequest>& tableRequests();

ASAtom hostAtom(const char* text);
// The text an atom stands for; empty for an atom never handed out.
std::string atomText(ASAtom atom);

ASExtension callbackOwner(ASCallback callback);
void* callbackProcedure(ASCallback callback);

// A failing host operation: calls the restore procedure of the innermost
// frame and never returns. The caller must hold no objects with destructors.
[[noreturn]] void raiseHostError(ASInt32 errorCode, const char* what);

// What each raise was about, in order.
const std::vector<std::string>& raisedHostErrors();

// Runs a step of the plug-in inside a frame of the host's own, as the viewer
// runs its commands, so that a host error ends the step and not the host.
// Gives the error code, 0 when the step ran through.
ASInt32 runInHostFrame(void (*step)(void* data), void* data);

// Frames that the last step pushed and did not pop when it ran through.
size_t framesLeftByLastStep();
