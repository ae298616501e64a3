// The journal that tells the next run how to end a run killed while its
// saves landed, and the two ways a save of it ends: each case sets a target
// as the kill may have left it, and checks what putting back or keeping the
// new file leaves, above all that a file no split made is never removed.
#include "viewer/pdf/write/LandingJournal.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

TEST(LandingJournal, ReadsWhatItWroteAndNothingCutShort)
{
    LandingJournal journal;
    journal.report = "/home/me/plan_split_report.txt";
    journal.reportBefore = "2049:77";
    journal.saves = {{"plan_A4.pdf", "", "2049:70", "2049:80"}, {"plan_8.50x11.00.pdf", "", "", "2049:81"}};
    std::string text = journalText(journal);

    LandingJournal read;
    ASSERT_TRUE(readJournal(text, "123", read));
    EXPECT_EQ(read.report, journal.report);
    EXPECT_EQ(read.reportBefore, journal.reportBefore);
    ASSERT_EQ(read.saves.size(), 2u);
    EXPECT_EQ(read.saves[1].target, "plan_8.50x11.00.pdf");
    EXPECT_EQ(read.saves[1].earlier, ".plan_8.50x11.00.pdf.tobrinel-123-old");
    EXPECT_EQ(read.saves[0].earlierIdentity, "2049:70");
    EXPECT_EQ(read.saves[1].earlierIdentity, "");
    EXPECT_EQ(read.saves[1].identity, "2049:81");
    for (size_t length = 0; length < text.size(); ++length) {
        LandingJournal cut;
        EXPECT_FALSE(readJournal(text.substr(0, length), "123", cut)) << "cut at " << length;
    }
}

struct EndCase {
    const char* name;
    std::function<void(const std::string& folder)> leave;   // plan_A4.pdf as the kill left it
    bool runsFile;                                           // what is at plan_A4.pdf is the run's new file
    const char* afterPutBack;                                // the target's bytes then; "" for no file
    const char* afterKeeping;
    const char* keptAside = "";   // what stays at the kept-aside name
};

TEST(LandingJournal, ASaveEndsAsTheRunDid)
{
    const auto write = [](const std::string& path, const char* bytes) { writeFileBytes(path, bytes); };
    const EndCase cases[] = {
        {"kept aside by a link, the new file not landed yet",
         [&](const std::string& f) {
             write(f + "/plan_A4.pdf", "earlier");
             link((f + "/plan_A4.pdf").c_str(), (f + "/.plan_A4.pdf.tobrinel-123-old").c_str());
         },
         false, "earlier", "earlier"},
        {"kept aside, the new file landed",
         [&](const std::string& f) {
             write(f + "/.plan_A4.pdf.tobrinel-123-old", "earlier");
             write(f + "/plan_A4.pdf", "new");
         },
         true, "earlier", "new"},
        {"kept aside by a rename, the new file not landed",
         [&](const std::string& f) { write(f + "/.plan_A4.pdf.tobrinel-123-old", "earlier"); }, false, "earlier", ""},
        {"no earlier file, the new file landed", [&](const std::string& f) { write(f + "/plan_A4.pdf", "new"); }, true,
         "", "new"},
        {"no earlier file, and one the run did not make there since",
         [&](const std::string& f) { write(f + "/plan_A4.pdf", "someone's"); }, false, "someone's", "someone's"},
        {"no earlier file, and one put at the kept-aside name since",
         [&](const std::string& f) {
             write(f + "/plan_A4.pdf", "new");
             write(f + "/.plan_A4.pdf.tobrinel-123-old", "planted");
         },
         true, "", "new", "planted"},
    };
    for (const EndCase& c : cases) {
        for (bool keep : {false, true}) {
            std::string folder = makeTestFolder();
            c.leave(folder);
            int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            // The earlier file is what was kept aside, by whichever way.
            std::string earlier = *c.keptAside != '\0' ? "" : identityAt(fd, ".plan_A4.pdf.tobrinel-123-old");
            LandingJournal::Save save{"plan_A4.pdf", ".plan_A4.pdf.tobrinel-123-old", earlier,
                                      c.runsFile ? identityAt(fd, "plan_A4.pdf") : "0:0"};
            std::string at = std::string(c.name) + (keep ? ", kept" : ", put back");
            EXPECT_TRUE(keep ? keepNew(fd, save) : putBack(fd, save)) << at;
            close(fd);
            const char* expected = keep ? c.afterKeeping : c.afterPutBack;
            if (*expected == '\0')
                EXPECT_FALSE(fileExists(folder + "/plan_A4.pdf")) << at;
            else
                EXPECT_EQ(readFileBytes(folder + "/plan_A4.pdf"), expected) << at;
            if (*c.keptAside == '\0')
                EXPECT_FALSE(fileExists(folder + "/.plan_A4.pdf.tobrinel-123-old")) << at;
            else
                EXPECT_EQ(readFileBytes(folder + "/.plan_A4.pdf.tobrinel-123-old"), c.keptAside) << at;
        }
    }
}

}  // namespace
