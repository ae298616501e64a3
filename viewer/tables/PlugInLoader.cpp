/*
 * Takes plug-ins through their life in this process: a module is loaded, its entry is led through
 * the handshake, its callbacks run in rounds, and at the end it is unloaded. The steps share one
 * deque of records, which attaching extends at the back and unloading empties from there. The
 * handshake and the callbacks run through runViewerCommand, so a host error in one fails that
 * step. Plug-ins must be attached before initialisePlugIns to take part in its rounds.
 */
#include "viewer/tables/PlugInLoader.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Core.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::deque<PlugIn>& plugIns()
{
    // A deque, because a plug-in is handed the address of its record's extension: adding or
    // removing at the back leaves the other records in place.
    static std::deque<PlugIn> loaded;
    return loaded;
}

struct HandshakeCall {
    PIMainProc entry;
    PlugIn* plugIn;
    // Stays false until the last handshake step succeeds, so an early return means refusal.
    bool accepted;
};

// Runs inside the viewer's frame, so it holds nothing with a destructor.
void handshake(void* data)
{
    auto* call = static_cast<HandshakeCall*>(data);
    PlugIn* plugIn = call->plugIn;
    EntryRecord entry = {sizeof(EntryRecord), plugIn->module};
    ASVersion accepted = 0;
    PISetupProc setup = nullptr;
    // A true result is not enough: the entry must also give back the version offered and a setup
    // procedure.
    if (!call->entry(HandshakeVersion, &accepted, &setup, &entry) || accepted != HandshakeVersion ||
        setup == nullptr)
        return;
    SetupRecord setupRecord = {HandshakeVersion, &plugIn->extension, viewerCoreTable(), nullptr};
    if (!setup(HandshakeVersion, &setupRecord) || setupRecord.handshakeCallback == nullptr)
        return;
    plugIn->handshake = HandshakeRecord{sizeof(HandshakeRecord), 0, 0, nullptr, nullptr, nullptr, nullptr};
    auto describe = callbackProcedure<PIDescribeProc>(setupRecord.handshakeCallback);
    call->accepted = describe(HandshakeVersion, &plugIn->handshake) != 0;
}

struct ProcedureCall {
    ASCallback callback;
    ASBool result;
};

void callProcedure(void* data)
{
    auto* call = static_cast<ProcedureCall*>(data);
    auto procedure = callbackProcedure<PIHandshakeProc>(call->callback);
    if (procedure != nullptr)
        call->result = procedure();
}

// One of the plug-in's life-cycle callbacks (export, import, init, unload), run
// inside the viewer's frame; false when it gave false or a host error ended it.
bool callLifeCycleCallback(ASCallback callback)
{
    // The result starts at 0, so a callback without a procedure counts as refused.
    ProcedureCall call = {callback, 0};
    return runViewerCommand(callProcedure, &call) && call.result != 0;
}

void loadModule(const std::filesystem::path& file)
{
    std::string name = file.filename().string();
    HMODULE module = LoadLibraryA(file.string().c_str());
    // Through the generic procedure type, as every looked-up entry is cast.
    auto found = reinterpret_cast<void (*)()>(GetProcAddress(module, PlugInMainName));
    auto entry = reinterpret_cast<PIMainProc>(found);
    // A module that did not load has no entry either, so both failures end in the same note. On a
    // failed handshake attachPlugIn has dropped the record before the module is freed.
    if (entry != nullptr && attachPlugIn(entry, module, name) != nullptr)
        return;
    if (module != nullptr)
        FreeLibrary(module);
    frontEnd().showNote(("The plug-in " + name + " could not be loaded.").c_str());
}

}  // namespace

std::string plugInFolderBesideProgram()
{
    std::error_code error;
    // When the link cannot be read the path is empty and the result is the relative "Plug_ins".
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / "Plug_ins").string();
}

int loadPlugInFolder(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.path().extension() == ".api")
            files.push_back(item.path());
    }
    // Directory order is unspecified; sorting fixes the load order, which the later rounds follow.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
        loadModule(file);
    return static_cast<int>(plugIns().size());
}

PlugIn* attachPlugIn(PIMainProc entry, HostModule module, const std::string& name)
{
    plugIns().push_back(PlugIn{{name}, module, {}, false});
    HandshakeCall call = {entry, &plugIns().back(), false};
    if (runViewerCommand(handshake, &call) && call.accepted)
        return &plugIns().back();
    plugIns().pop_back();
    return nullptr;
}

// A plug-in whose export or import callback refuses is not initialised.
void initialisePlugIns()
{
    std::vector<bool> ready(plugIns().size(), true);
    // Separate loops, so that an import callback can count on the exports of plug-ins loaded after
    // its own.
    for (std::size_t i = 0; i < plugIns().size(); ++i)
        ready[i] = callLifeCycleCallback(plugIns()[i].handshake.exportTables);
    for (std::size_t i = 0; i < plugIns().size(); ++i)
        ready[i] = ready[i] && callLifeCycleCallback(plugIns()[i].handshake.importReplaceRegister);
    for (std::size_t i = 0; i < plugIns().size(); ++i) {
        PlugIn& plugIn = plugIns()[i];
        // A plug-in that fails here stays in the list, and its unload callback still runs at the
        // end.
        plugIn.initialised = ready[i] && callLifeCycleCallback(plugIn.handshake.init);
        if (!plugIn.initialised)
            frontEnd().showNote(("The plug-in " + plugIn.extension.name + " did not start fully.").c_str());
    }
}

void unloadPlugIns()
{
    while (!plugIns().empty()) {
        PlugIn& plugIn = plugIns().back();
        // The result is ignored, so a refusal does not stop the unloading. The callback's code
        // lies in the module, hence the call before the freeing.
        callLifeCycleCallback(plugIn.handshake.unload);
        if (plugIn.module != nullptr)
            FreeLibrary(static_cast<HMODULE>(plugIn.module));
        plugIns().pop_back();
    }
}

const std::deque<PlugIn>& loadedPlugIns() { return plugIns(); }
