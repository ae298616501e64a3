// The viewer's side of the handshake and of the life cycle, with small
// plug-ins made here that record what the viewer asks of them.
#include "viewer/errors/FrontEnd.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ViewerTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shared by all the recording plug-ins, so the order between different plug-ins can be read from
// one list. SetUp empties it before each test.
std::vector<std::string> calls;

// Stands in for the user: keeps the notes so a test can compare them, and answers no to every
// question.
class SilentFrontEnd : public FrontEnd {
public:
    void showNote(const char* message) override { notes.push_back(message); }
    bool askConfirm(const char*) override { return false; }
    std::vector<std::string> notes;
};

// A plug-in that takes every step the viewer offers and records each callback;
// Refuse names the step at which it says no instead.
enum class Refuse { nothing, entry, setup, describe, init };

// The callbacks take no argument that says whose they are, so the plug-in is a template: each pair
// of name and refusal is a type of its own, with its own functions and its own `core` and
// `extension`. The steps chain: entry hands over setupTables, which hands over describe, which
// hands over the four life-cycle callbacks.
template <char Name, Refuse refuse>
struct RecordingPlugIn {
    static const CoreTable* core;
    static ASExtension extension;

    static void record(const char* step) { calls.push_back(std::string(1, Name) + " " + step); }

    // Returns 1 even when it is meant to refuse. The refusal lies in the accepted version, 0x10000
    // in place of HandshakeVersion, so the loader has to check that number as well as the result.
    static ASBool HOSTCALL entry(ASVersion, ASVersion* accepted, PISetupProc* setup, EntryRecord*)
    {
        *accepted = refuse == Refuse::entry ? 0x10000 : HandshakeVersion;
        *setup = setupTables;
        return 1;
    }
    static ASBool HOSTCALL setupTables(ASVersion, SetupRecord* record)
    {
        // Both values are stored before anything else, because the callbacks made here and in
        // describe are created through this table and under this identifier.
        core = record->coreTable;
        extension = record->extensionId;
        // Refuses before a handshake callback is set, so the record goes back without one.
        if (refuse == Refuse::setup)
            return 0;
        record->handshakeCallback = core->ASCallbackCreate(extension, reinterpret_cast<void*>(describe));
        return 1;
    }
    // Fills in the whole record even when it refuses, so the return value is the sole sign of the
    // refusal.
    static ASBool HOSTCALL describe(ASVersion, HandshakeRecord* record)
    {
        record->appName = core->ASAtomFromString(std::string(1, Name).c_str());
        record->exportTables = core->ASCallbackCreate(extension, reinterpret_cast<void*>(exportTables));
        record->importReplaceRegister = core->ASCallbackCreate(extension, reinterpret_cast<void*>(importTables));
        record->init = core->ASCallbackCreate(extension, reinterpret_cast<void*>(init));
        record->unload = core->ASCallbackCreate(extension, reinterpret_cast<void*>(unload));
        return refuse == Refuse::describe ? 0 : 1;
    }
    static ASBool HOSTCALL exportTables()
    {
        record("export");
        return 1;
    }
    static ASBool HOSTCALL importTables()
    {
        record("import");
        return 1;
    }
    // Records the call before refusing, so a failed init still appears in the list.
    static ASBool HOSTCALL init()
    {
        record("init");
        return refuse == Refuse::init ? 0 : 1;
    }
    static ASBool HOSTCALL unload()
    {
        record("unload");
        return 1;
    }
};

// Static members of a class template need a definition outside the class. Both start as null and
// are set when setupTables runs.
template <char Name, Refuse refuse>
const CoreTable* RecordingPlugIn<Name, refuse>::core;
template <char Name, Refuse refuse>
ASExtension RecordingPlugIn<Name, refuse>::extension;

class PlugInLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        setFrontEnd(&front);
    }
    void TearDown() override
    {
        // Unloading comes first, while `front` is still set to take any notes. It also runs after
        // a failed assertion, so no plug-in is carried into the next test.
        unloadPlugIns();
        setFrontEnd(nullptr);
    }
    SilentFrontEnd front;
};

TEST_F(PlugInLoaderTest, HandshakeHandsOverTheCoreTableAndAnIdentifierPerPlugIn)
{
    using A = RecordingPlugIn<'A', Refuse::nothing>;
    using B = RecordingPlugIn<'B', Refuse::nothing>;
    PlugIn* a = attachPlugIn(A::entry, nullptr, "a.api");
    PlugIn* b = attachPlugIn(B::entry, nullptr, "b.api");

    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(A::core, viewerCoreTable());
    // The identifier is the address of a member of the PlugIn. As it is compared after the second
    // plug-in was attached, this also checks that attaching another does not move the first.
    EXPECT_EQ(A::extension, &a->extension);
    EXPECT_EQ(B::extension, &b->extension);
    EXPECT_STREQ(atomText(a->handshake.appName), "A");
    EXPECT_EQ(loadedPlugIns().size(), 2u);
}

TEST_F(PlugInLoaderTest, EachRoundRunsInLoadOrderAndUnloadingInReverse)
{
    attachPlugIn(RecordingPlugIn<'A', Refuse::nothing>::entry, nullptr, "a.api");
    attachPlugIn(RecordingPlugIn<'B', Refuse::nothing>::entry, nullptr, "b.api");

    initialisePlugIns();
    unloadPlugIns();

    // A round is finished for all plug-ins before the next begins, so B has exported before A
    // imports. Unloading goes backwards, B before A.
    EXPECT_EQ(calls, (std::vector<std::string>{"A export", "B export", "A import", "B import", "A init", "B init",
                                               "B unload", "A unload"}));
    EXPECT_TRUE(loadedPlugIns().empty());
}

// Covers refusals during the handshake, where attachPlugIn returns null and the list stays empty.
// A failure in init comes later and is treated differently, as the next test shows.
TEST_F(PlugInLoaderTest, APlugInThatRefusesAHandshakeStepIsNotKept)
{
    struct Row {
        const char* name;
        PIMainProc entry;
    };
    const Row rows[] = {
        {"older handshake version", RecordingPlugIn<'E', Refuse::entry>::entry},
        {"setup says no", RecordingPlugIn<'S', Refuse::setup>::entry},
        {"describe says no", RecordingPlugIn<'D', Refuse::describe>::entry},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(attachPlugIn(row.entry, nullptr, "refusing.api"), nullptr);
        EXPECT_TRUE(loadedPlugIns().empty());
    }
}

// Init runs after the handshake, so a plug-in that fails there stays loaded: it is marked as not
// initialised, the user gets one note naming its file, and its unload is still called.
TEST_F(PlugInLoaderTest, APlugInWhoseInitFailsIsNamedAndStillUnloaded)
{
    PlugIn* plugIn = attachPlugIn(RecordingPlugIn<'I', Refuse::init>::entry, nullptr, "failing.api");
    ASSERT_NE(plugIn, nullptr);

    initialisePlugIns();

    EXPECT_FALSE(plugIn->initialised);
    EXPECT_EQ(front.notes, (std::vector<std::string>{"The plug-in failing.api did not start fully."}));
    unloadPlugIns();
    EXPECT_EQ(calls.back(), "I unload");
}

TEST_F(PlugInLoaderTest, AFolderWithoutModulesLoadsNothing)
{
    // An existing folder without plug-ins and a folder that does not exist both give a count of 0,
    // and neither is worth a note to the user.
    EXPECT_EQ(loadPlugInFolder(TOBRINEL_SOURCE_DIR "/host"), 0);
    EXPECT_EQ(loadPlugInFolder("/nonexistent/Plug_ins"), 0);
    EXPECT_TRUE(front.notes.empty());
}

TEST_F(PlugInLoaderTest, AFileThatIsNoModuleIsNamed)
{
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "broken_plug_ins";
    std::filesystem::create_directories(folder);
    // The file has the ending the plug-ins above use but holds plain text, so it is the loading
    // itself that fails.
    std::ofstream(folder / "broken.api") << "not a library";

    EXPECT_EQ(loadPlugInFolder(folder.string()), 0);

    // The note gives the file name alone, without its folder.
    EXPECT_EQ(front.notes, (std::vector<std::string>{"The plug-in broken.api could not be loaded."}));
    std::filesystem::remove_all(folder);
}

}  // namespace
