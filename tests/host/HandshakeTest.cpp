// The plug-in's entry, setup and description against the stand-in viewer's
// table registry, which records every request.
#include "host/Handshake.h"
#include "tests/support/PlugInState.h"
#include "viewer/dialogs/ViewerWindows.h"
#include "viewer/tables/AcroView.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/ViewerTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The order matters twice: it is the order in which setup is expected to ask for the tables, and
// each position has to match the HostTableIndex value of the same table, since VersionLadder looks
// names up with allTables[obtained.table].
const char* const allTables[] = {
    "AcroSupport", "Cos",     "PDModel", "PDFEditWrite", "PDFEditRead", "PDSysFont",        "PagePDEContent",
    "AcroView",    "PDSWrite", "PDSRead", "Win",          "ASExtra",     "AcroViewSweetPea", "PDMetadata",
};

// The viewer has no dialog manager yet; its table is offered here so that all fourteen are.
const int sweetPeaStandIn = 0;

// Only the address is used, as a non-null extension identity that the tests can recognise later in
// extensionId and in the callbacks' owner.
char extensionObject;
const ASExtension testExtension = reinterpret_cast<ASExtension>(&extensionObject);

using Requests = std::vector<std::string>;

// One request as text, so that a failed comparison prints readable lists: request("Cos", 0x50001)
// gives "Cos 0x50001".
std::string request(const std::string& name, ASVersion version)
{
    // The longest 32-bit version, " 0xffffffff", takes 11 characters and a terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, " %#x", version);
    return name + text;
}

// Brings the registry's log into the form request() gives, in the order the requests were made;
// comparing whole lists therefore also catches extra, missing and reordered requests.
Requests requestsMade()
{
    Requests made;
    for (const HostTableRequest& each : hostTableRequests())
        made.push_back(request(each.name, each.version));
    return made;
}

// Tables first..last (indices into allTables), each asked for once at the newest version.
Requests answeredAtOnce(int first, int last)
{
    Requests asked;
    // Both ends are included: answeredAtOnce(0, 4) is the five tables from AcroSupport to
    // PDFEditRead.
    for (int i = first; i <= last; ++i)
        asked.push_back(request(allTables[i], 0x50001));
    return asked;
}

Requests joined(std::initializer_list<Requests> parts)
{
    Requests all;
    for (const Requests& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The callback starts out null, so a non-null one afterwards can only have come from setup.
SetupRecord freshSetupRecord()
{
    return SetupRecord{HandshakeVersion, testExtension, viewerCoreTable(), nullptr};
}

class HandshakeTest : public ::testing::Test {
protected:
    // Also called by hand at the start of each table row, so it has to undo whatever an earlier
    // row left behind. The log is cleared last, leaving only the requests made from here on.
    void SetUp() override
    {
        resetPlugInState();
        offerViewerTables();
        offerHostTable("AcroViewSweetPea", &sweetPeaStandIn, {0x50001});
        hostTableRequests().clear();
    }
    void TearDown() override
    {
        withdrawHostTable("AcroViewSweetPea");
        offerViewerTables();
    }
};

struct Offer {
    const char* table;
    std::vector<ASVersion> versions;   // empty: not offered at all
};

struct Obtained {
    HostTableIndex table;
    ASVersion version;   // 0: not obtained
};

// The offers are changes on top of what SetUp offers, so an empty list means every table at
// 0x50001. The obtained list names just the tables worth checking in that row.
struct LadderRow {
    const char* name;
    std::vector<Offer> offers;
    bool succeeds;
    Requests requests;
    std::vector<Obtained> obtained;
};

// Setup asks for each table at the newest version first and steps down until one is answered.
// Where the ladder ends depends on the table: PDSysFont is tried at 0x50001, 0x50000, 0x40005 and
// 0x40000, AcroSupport only at the first two. Running out of versions for AcroSupport or Win ends
// setup at once, with no request for later tables; for ASExtra, AcroViewSweetPea and PDMetadata it
// leaves the entry empty and setup goes on.
TEST_F(HandshakeTest, VersionLadder)
{
    const LadderRow rows[] = {
        {"every table at 0x50001", {}, true, answeredAtOnce(0, 13),
         {{acroSupportTable, 0x50001}, {pdSysFontTable, 0x50001}, {winTable, 0x50001},
          {acroViewSweetPeaTable, 0x50001}, {pdMetadataTable, 0x50001}}},
        {"AcroSupport only at 0x40005", {{"AcroSupport", {0x40005}}}, false,
         {request("AcroSupport", 0x50001), request("AcroSupport", 0x50000)},
         {{acroSupportTable, 0}, {cosTable, 0}}},
        {"PDSysFont only at 0x40000", {{"PDSysFont", {0x40000}}}, true,
         joined({answeredAtOnce(0, 4),
                 {request("PDSysFont", 0x50001), request("PDSysFont", 0x50000), request("PDSysFont", 0x40005),
                  request("PDSysFont", 0x40000)},
                 answeredAtOnce(6, 13)}),
         {{pdSysFontTable, 0x40000}, {pagePDEContentTable, 0x50001}}},
        {"AcroView at 0x50000 only", {{"AcroView", {0x50000}}}, true,
         joined({answeredAtOnce(0, 6), {request("AcroView", 0x50001), request("AcroView", 0x50000)},
                 answeredAtOnce(8, 13)}),
         {{acroViewTable, 0x50000}}},
        {"no optional tables", {{"ASExtra", {}}, {"AcroViewSweetPea", {}}, {"PDMetadata", {}}}, true,
         joined({answeredAtOnce(0, 10),
                 {request("ASExtra", 0x50001), request("ASExtra", 0x50000), request("AcroViewSweetPea", 0x50001),
                  request("AcroViewSweetPea", 0x50000), request("PDMetadata", 0x50001),
                  request("PDMetadata", 0x50000)}}),
         {{winTable, 0x50001}, {asExtraTable, 0}, {acroViewSweetPeaTable, 0}, {pdMetadataTable, 0}}},
        {"no Win", {{"Win", {}}}, false,
         joined({answeredAtOnce(0, 9), {request("Win", 0x50001), request("Win", 0x50000)}}),
         {{pdsReadTable, 0x50001}, {winTable, 0}, {asExtraTable, 0}}},
    };
    for (const LadderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework runs SetUp once per test, not per row; without this call a table withdrawn
        // by one row would still be gone in the next.
        SetUp();
        for (const Offer& offer : row.offers) {
            // The row's own address serves as the table, since only its being non-null is checked
            // below.
            if (offer.versions.empty())
                withdrawHostTable(offer.table);
            else
                offerHostTable(offer.table, &row, offer.versions);
        }
        SetupRecord record = freshSetupRecord();

        EXPECT_EQ(setupHostInterface(HandshakeVersion, &record), row.succeeds ? 1 : 0);

        EXPECT_EQ(requestsMade(), row.requests);
        // The viewer gets a callback to go on with only when setup succeeded.
        EXPECT_EQ(record.handshakeCallback != nullptr, row.succeeds);
        // Expected in the failing rows too: the extension and the core table are recorded even
        // when a required table is missing.
        EXPECT_EQ(extensionId, testExtension);
        EXPECT_EQ(coreTable, viewerCoreTable());
        for (const Obtained& obtained : row.obtained) {
            SCOPED_TRACE(allTables[obtained.table]);
            // A table not obtained has version 0 and a null pointer together, never one without
            // the other.
            EXPECT_EQ(hostTables.entries[obtained.table].version, obtained.version);
            EXPECT_EQ(hostTables.entries[obtained.table].table != nullptr, obtained.version != 0);
        }
    }
}

TEST_F(HandshakeTest, ObtainedTablesAreTheOnesOffered)
{
    SetupRecord record = freshSetupRecord();
    ASSERT_EQ(setupHostInterface(HandshakeVersion, &record), 1);
    EXPECT_EQ(core(), viewerCoreTable());
    EXPECT_EQ(acroView(), viewerAcroViewTable());
    EXPECT_EQ(win(), viewerWinTable());
    EXPECT_EQ(acroViewSweetPea(), static_cast<const void*>(&sweetPeaStandIn));
    EXPECT_EQ(callbackProcedure<PIDescribeProc>(record.handshakeCallback), describePlugIn);
    EXPECT_EQ(record.handshakeCallback->owner, testExtension);
}

// The entry answers the lower of the offered version and 0x20000: 0x50000 is answered with
// 0x20000, 0x10000 with itself. It returns 1 even for 0x10000; the refusal comes from setup, when
// called with that version.
TEST_F(HandshakeTest, EntryAnswersTheHandshakeVersion)
{
    struct Row {
        ASVersion offered;
        ASVersion answered;
        ASBool setupResult;   // setupHostInterface called with the answered version
    };
    const Row rows[] = {{0x20000, 0x20000, 1}, {0x50000, 0x20000, 1}, {0x10000, 0x10000, 0}};
    char moduleObject;
    for (const Row& row : rows) {
        SCOPED_TRACE(request("offered", row.offered));
        SetUp();
        EntryRecord entry = {sizeof(EntryRecord), &moduleObject};
        ASVersion accepted = 0;
        PISetupProc setup = nullptr;

        EXPECT_EQ(PlugInMain(row.offered, &accepted, &setup, &entry), 1);

        EXPECT_EQ(accepted, row.answered);
        EXPECT_EQ(moduleHandle, &moduleObject);
        // Fatal on a mismatch, since the pointer is called below.
        ASSERT_EQ(setup, setupHostInterface);
        SetupRecord record = freshSetupRecord();
        EXPECT_EQ(setup(accepted, &record), row.setupResult);
    }
}

TEST_F(HandshakeTest, SetupRecordOfAnotherVersionRecordsNothing)
{
    SetupRecord record = freshSetupRecord();
    // The version passed as argument is right and only the record's own differs, so this covers
    // the other of setup's two version checks.
    record.version = 0x10000;

    EXPECT_EQ(setupHostInterface(HandshakeVersion, &record), 0);

    EXPECT_EQ(extensionId, nullptr);
    EXPECT_EQ(coreTable, nullptr);
    EXPECT_EQ(record.handshakeCallback, nullptr);
    // The version is checked before anything is asked for or recorded, unlike a missing table,
    // which leaves extensionId and coreTable set.
    EXPECT_TRUE(hostTableRequests().empty());
}

TEST_F(HandshakeTest, DescribeNamesThePlugInAndHandsOverItsCallbacks)
{
    SetupRecord setup = freshSetupRecord();
    ASSERT_EQ(setupHostInterface(HandshakeVersion, &setup), 1);
    // Arbitrary values in size and reserved show that describePlugIn leaves the viewer's fields
    // alone.
    HandshakeRecord record = {0x1234, 0x5678, 0, nullptr, nullptr, nullptr, nullptr};

    EXPECT_EQ(describePlugIn(HandshakeVersion, &record), 1);

    EXPECT_EQ(record.size, 0x1234u);
    EXPECT_EQ(record.reserved, 0x5678);
    EXPECT_STREQ(atomText(record.appName), "ADBE:Tobrinel");
    EXPECT_EQ(record.appName, plugInNameAtom());
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.exportTables), onExportTables);
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.importReplaceRegister), onImportReplaceRegister);
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.init), onInit);
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.unload), onUnload);
    // The owner is the extension that setup recorded, which is why setup has to succeed before the
    // description is asked for.
    for (ASCallback callback : {record.exportTables, record.importReplaceRegister, record.init, record.unload})
        EXPECT_EQ(callback->owner, testExtension);
    // These two are called directly and just report success; onInit and onUnload are only
    // compared, not run.
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.exportTables)(), 1);
    EXPECT_EQ(callbackProcedure<PIHandshakeProc>(record.importReplaceRegister)(), 1);
}

TEST_F(HandshakeTest, DescribeOfAnotherVersionLeavesTheRecordAsItWas)
{
    // Setup succeeds first, so the version is the only reason left for the refusal below.
    SetupRecord setup = freshSetupRecord();
    ASSERT_EQ(setupHostInterface(HandshakeVersion, &setup), 1);
    HandshakeRecord record;
    // A pattern in every byte makes a write to any field show, even one that stores zero or null.
    std::memset(&record, 0xA5, sizeof record);
    HandshakeRecord before = record;

    EXPECT_EQ(describePlugIn(0x20001, &record), 0);

    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

}  // namespace
