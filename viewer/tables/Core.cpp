/*
 * Keeps the atoms, callbacks and offered tables for the life of the process, and serves them
 * through the Core table. A table request arrives as an atom, is turned back into its name,
 * recorded, and then looked up among the tables given to offerHostTable. Both registries are
 * function-local statics, built on first use, so other code may call in during static
 * initialisation.
 */
#include "viewer/tables/Core.h"

#include "viewer/errors/HostErrors.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace {

// An atom is the index of its text in `texts`, and `byText` is the way back: both must grow
// together, and no text may be removed.
struct Atoms {
    std::vector<std::string> texts{""};  // atom 0 is never handed out
    std::unordered_map<std::string, ASAtom> byText;
};

Atoms& atoms()
{
    static Atoms table;
    return table;
}

struct OfferedTable {
    const void* table;
    std::vector<ASVersion> versions;
};

std::map<std::string, OfferedTable>& offeredTables()
{
    static std::map<std::string, OfferedTable> tables;
    return tables;
}

ASAtom HOSTCALL atomFromString(const char* text)
{
    ASAtom atom = 0;
    atBoundary([&] {
        Atoms& all = atoms();
        auto found = all.byText.find(text);
        if (found != all.byText.end()) {
            atom = found->second;
            return;
        }
        // The last atom is 65535: it is given when `texts` holds 65535 entries, and the next new
        // text, at 65536 entries, throws.
        if (all.texts.size() > 0xFFFF)
            throw std::runtime_error("Out of atoms");
        atom = static_cast<ASAtom>(all.texts.size());
        all.texts.emplace_back(text);
        all.byText.emplace(text, atom);
    });
    return atom;
}

ASCallback HOSTCALL callbackCreate(ASExtension owner, void* procedure)
{
    // Callbacks live as long as the viewer; a deque keeps their addresses.
    static std::deque<ASCallbackRec> callbacks;
    ASCallback callback = nullptr;
    atBoundary([&] {
        callbacks.push_back({procedure, owner});
        callback = &callbacks.back();
    });
    return callback;
}

const void* HOSTCALL extensionMgrGetHFT(ASAtom tableName, ASVersion version)
{
    const void* table = nullptr;
    atBoundary([&] {
        const char* name = atomText(tableName);
        // Recorded before the lookup, so that requests for tables or versions not offered show up
        // too.
        hostTableRequests().push_back({name, version});
        auto found = offeredTables().find(name);
        if (found == offeredTables().end())
            return;
        const std::vector<ASVersion>& versions = found->second.versions;
        // Versions match exactly: a newer one offered does not serve a request for an older.
        if (std::find(versions.begin(), versions.end(), version) != versions.end())
            table = found->second.table;
    });
    return table;
}

void HOSTCALL hostFree(void* memory) { std::free(memory); }

const CoreTable coreTableInstance = {
    atomFromString, callbackCreate, extensionMgrGetHFT, pushExceptionFrame, popExceptionFrame, hostFree, raiseHostCode,
};

}  // namespace

const CoreTable* viewerCoreTable() { return &coreTableInstance; }

// The pointer leads into the atom table, and a new atom may move the texts: use or copy it before
// making one.
const char* atomText(ASAtom atom)
{
    const Atoms& all = atoms();
    return atom < all.texts.size() ? all.texts[atom].c_str() : "";
}

// Offering a name again replaces both its table and its versions.
void offerHostTable(const char* name, const void* table, std::vector<ASVersion> versions)
{
    offeredTables()[name] = {table, std::move(versions)};
}

void withdrawHostTable(const char* name) { offeredTables().erase(name); }

std::vector<HostTableRequest>& hostTableRequests()
{
    static std::vector<HostTableRequest> requests;
    return requests;
}
