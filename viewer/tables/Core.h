// The stand-in's "Core" table: atoms, callbacks, the table registry and
// exception frames.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

const CoreTable* viewerCoreTable();

// The text an atom stands for ("" for an unknown atom).
const char* atomText(ASAtom atom);

struct ASCallbackRec {
    void* procedure;
    ASExtension owner;
};

// The procedure a callback wraps, for the viewer to call with its client data.
template <class Procedure>
Procedure callbackProcedure(ASCallback callback)
{
    return callback != nullptr ? reinterpret_cast<Procedure>(callback->procedure) : nullptr;
}

// Which tables the viewer offers at which versions. Tests change it; every
// request is recorded.
void offerHostTable(const char* name, const void* table, std::vector<ASVersion> versions);
void withdrawHostTable(const char* name);

struct HostTableRequest {
    std::string name;
    ASVersion version;
};
std::vector<HostTableRequest>& hostTableRequests();
