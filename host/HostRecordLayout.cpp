// The records exchanged at the handshake have the layout that the viewer's
// plug-in interface fixes for 32-bit Windows; the compiler holds ours to it.
#include "host/boundary/HostInterface.h"

#include <cstddef>

static_assert(sizeof(void*) == 4, "the offsets below are those of a 32-bit build");

static_assert(sizeof(ASBool) == 2 && sizeof(ASAtom) == 2);

static_assert(offsetof(EntryRecord, moduleHandle) == 4);
static_assert(sizeof(EntryRecord) == 8);

static_assert(offsetof(SetupRecord, version) == 0);
static_assert(offsetof(SetupRecord, extensionId) == 4);
static_assert(offsetof(SetupRecord, coreTable) == 8);
static_assert(offsetof(SetupRecord, handshakeCallback) == 12);
static_assert(sizeof(SetupRecord) == 16);

static_assert(offsetof(HandshakeRecord, appName) == 6);
static_assert(offsetof(HandshakeRecord, exportTables) == 8);
static_assert(offsetof(HandshakeRecord, importReplaceRegister) == 12);
static_assert(offsetof(HandshakeRecord, init) == 16);
static_assert(offsetof(HandshakeRecord, unload) == 20);
static_assert(sizeof(HandshakeRecord) == 24);
