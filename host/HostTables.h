// The viewer's tables and identifiers as the handshake recorded them; the only
// way the plug-in reaches the viewer.
#pragma once

#include "host/boundary/BoundaryNames.h"
#include "host/boundary/HostInterface.h"

struct HostTableEntry {
    const void* table;   // null until obtained
    ASVersion version;   // 0 until obtained
};

struct HostTables {
    HostTableEntry entries[hostTableCount];
};

extern HostModule moduleHandle;
extern ASExtension extensionId;
extern const CoreTable* coreTable;
extern HostTables hostTables;

inline const CoreTable* core() { return coreTable; }
inline const AcroSupportTable* acroSupport()
{
    return static_cast<const AcroSupportTable*>(hostTables.entries[acroSupportTable].table);
}
inline const PDModelTable* pdModel()
{
    return static_cast<const PDModelTable*>(hostTables.entries[pdModelTable].table);
}
inline const AcroViewTable* acroView()
{
    return static_cast<const AcroViewTable*>(hostTables.entries[acroViewTable].table);
}
inline const WinTable* win() { return static_cast<const WinTable*>(hostTables.entries[winTable].table); }
inline const AcroViewSweetPeaTable* acroViewSweetPea()
{
    return static_cast<const AcroViewSweetPeaTable*>(hostTables.entries[acroViewSweetPeaTable].table);
}
