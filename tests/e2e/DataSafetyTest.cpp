// The split loses, overwrites and exposes nothing: each case runs the real
// program on the user's files in a folder of their own, and checks the exit
// status, the note, the files that must not change (by their SHA-256) and
// that nothing is left behind (a temporary file would show in the folder).
#include "tests/support/ImagePdf.h"
#include "tests/support/NumberedPdf.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/PdfMeaning.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ViewerInstall.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prepares a user's folder, runs the program on it and checks what the run said, changed and left.
// The tables of SafetyCase go through expectSafeRun, which takes digests after the preparation and
// compares them after the run; RunExtras adds limits, an expected signal and further checks. Tests
// that sweep a memory limit or act in the middle of a save start the program themselves. The
// installed size table knows A4 alone, so an A4 output is named "_A4" and other sizes go by their
// inches, as "_8.50x11.00".
const PageSize a4{595, 842};
const PageSize letter{612, 792};
// The two ranges are millimetres for the long and the short side. An A4 page of 842 by 595 points
// measures 297.0 by 209.9 mm and lies in both; a Letter page measures 279.4 by 215.9 mm and lies
// in neither.
const std::string listedA4 = "SIZE;A4;290;300;205;215\r\n";

// Uses the crypto provider libqpdf already has, so the tests need no further library. The file is
// read whole and a link is followed, so the digest is of the bytes behind the name.
std::string sha256Of(const std::string& path)
{
    std::string bytes = readFileBytes(path);
    auto sha = QPDFCryptoProvider::getImpl();
    sha->SHA2_init(256);
    sha->SHA2_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    sha->SHA2_finalize();
    std::string hex;
    // The high half of a byte comes first: 0x2f gives "2" and then "f".
    for (unsigned char byte : sha->SHA2_digest()) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    return hex;
}

// The user's folder, and a viewer of the test's own beside it.
struct UserFolder {
    // Declared first because viewer and work are both built from it.
    TempDir dir;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &listedA4);
    // Kept apart from the viewer, so that a listing of this folder shows the user's files and what
    // the run added, and nothing of the installation.
    std::string work = dir.file("work");

    UserFolder() { fs::create_directory(work); }
    std::string path(const std::string& name) const { return work + "/" + name; }
    void pdf(const std::string& name, std::vector<PageSize> pages) const
    {
        PdfRecipe recipe;
        recipe.pages = std::move(pages);
        writePdf(path(name), recipe);
    }
    // Puts --quiet before the arguments of every run, which is why expectSafeRun can treat a line
    // that is no expected note as a failure.
    std::vector<std::string> argv(const std::vector<std::string>& names) const
    {
        std::vector<std::string> argv{viewer.program, "--quiet"};
        // A name that starts with a slash or a dash passes as it is, so a case can mix "/dev/null"
        // or "--census" with files of the folder. "./plan.pdf" still gets the folder in front and
        // reaches the program as a different spelling of the same path.
        for (const std::string& name : names)
            argv.push_back(name[0] == '/' || name[0] == '-' ? name : path(name));
        return argv;
    }
};

// Texts with '$' for the user's folder.
std::string inFolder(std::string text, const UserFolder& folder)
{
    // The search goes on behind the path just put in, so a '$' within that path is not replaced
    // again and the loop comes to an end.
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + folder.work.size()))
        text.replace(at, 1, folder.work);
    return text;
}

// One line of a report. The page count matters: the program compares it with the file before it
// takes the file for an earlier output.
struct ListedOutput {
    std::string name;
    int pages;
};

// The text of a report of an earlier split that lists the outputs.
std::string reportText(const UserFolder& folder, const std::string& source, const std::vector<ListedOutput>& outputs)
{
    // The total is the sum of the listed pages, so the text agrees with itself: outputs of 1 and 1
    // pages give "Total Pages : 2".
    int total = 0;
    std::string lines;
    for (const ListedOutput& output : outputs) {
        lines += folder.path(output.name) + " = " + std::to_string(output.pages) + " Pages\r\n";
        total += output.pages;
    }
    // Has to keep the exact form the program recognises, down to the CR LF line ends. If it drifts
    // from the real reports, the cases that expect "Skipping" fail.
    return "Tobrinel v1.02\r\n-------------------------\r\n\r\nPDF Filename          : " + folder.path(source) +
           "\r\nTotal Pages           : " + std::to_string(total) + "\r\n\r\nSplit to file(s)\r\n----------------\r\n" +
           lines;
}

// Only the last extension goes: "plan.pdf" and "plan.PDF" both lead to "plan_split_report.txt".
std::string reportPathOf(const UserFolder& folder, const std::string& source)
{
    return folder.path(fs::path(source).stem().string() + "_split_report.txt");
}

void writeReport(const UserFolder& folder, const std::string& source, const std::vector<ListedOutput>& outputs)
{
    writeFileBytes(reportPathOf(folder, source), reportText(folder, source, outputs));
}

// plan.pdf rewritten by libqpdf after the change.
void editPlan(const UserFolder& folder, const std::function<void(QPDF&)>& change)
{
    // A single A4 page is enough, since the change is what makes the file unfit to split.
    folder.pdf("plan.pdf", {a4});
    editPdf(folder.path("plan.pdf"), change);
}

// One run and what it must leave. The notes are complete in both directions: a missing one fails,
// and so does a line that is not among them.
struct SafetyCase {
    const char* name;
    // Runs before the digests are taken, so it may write, edit and even split files freely.
    std::function<void(const UserFolder&)> prepare;
    std::vector<std::string> arguments;   // in the user's folder unless absolute
    int exitCode;
    std::vector<std::string> notes;       // each a line of stderr
    std::vector<std::string> unchanged;   // files whose bytes must stay
    // In the byte order of the names, so "plan.PDF" stands before "plan.pdf".
    std::vector<std::string> filesAfter;  // the whole folder afterwards
    std::string out = "";                 // all of stdout, with '$' for the user's folder
};

// Beyond a plain run: how the program runs, the signal that ends it, and
// what else to check of the folder afterwards.
struct RunExtras {
    ProgramOptions options;
    int signal = 0;
    // Runs after the other checks and may change the folder, as expectOwnIds does when it splits
    // again. May be left empty.
    std::function<void(const UserFolder&)> verify;
};

// The common course of a case: prepare, take digests, run, compare. It uses EXPECT throughout, so
// one failure does not hide the others of the same case.
void expectSafeRun(const SafetyCase& c, const RunExtras& extras = {})
{
    UserFolder folder;
    c.prepare(folder);
    // Taken between the preparation and the run; taken sooner, the digests would miss what the
    // preparation writes.
    std::map<std::string, std::string> digests;
    for (const std::string& name : c.unchanged)
        digests[name] = sha256Of(folder.path(name));
    ProgramResult result = runProgram(folder.argv(c.arguments), extras.options);

    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    EXPECT_EQ(result.signal, extras.signal) << c.name << ": " << result.err;
    // The line end is part of the search, so a note that goes on with more text does not pass for
    // the expected one.
    for (const std::string& note : c.notes)
        EXPECT_NE(result.err.find(inFolder(note, folder) + "\n"), std::string::npos)
            << c.name << ": no note \"" << inFolder(note, folder) << "\" in:\n" << result.err;
    // Under --quiet a run says nothing beyond its notes, each once.
    std::istringstream said(result.err);
    // insert() reports whether the line is new, which is how a repeated note is found.
    std::set<std::string> lines;
    for (std::string line; std::getline(said, line);) {
        bool expected = false;
        for (const std::string& note : c.notes)
            expected = expected || line == inFolder(note, folder);
        EXPECT_TRUE(expected) << c.name << ": a line no note expects: \"" << line << "\"";
        EXPECT_TRUE(lines.insert(line).second) << c.name << ": said twice: \"" << line << "\"";
    }
    // Compares content and not just presence: a file replaced by another of the same name fails
    // here.
    for (const std::string& name : c.unchanged)
        EXPECT_EQ(sha256Of(folder.path(name)), digests[name]) << c.name << ": " << name << " changed";
    // The exact list, so an output too many, one missing and a forgotten temporary file are all
    // noticed.
    EXPECT_EQ(listFolder(folder.work), c.filesAfter) << c.name;
    EXPECT_EQ(result.out, inFolder(c.out, folder)) << c.name;
    if (extras.verify)
        extras.verify(folder);
}

// Uses lstat, so a link is reported as a link and not as the file behind it. A missing file gives
// 0, which equals none of the modes expected of a regular file.
mode_t modeOf(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// plan.pdf of these pages, split once: the earlier split that a later run
// must leave whole when it fails.
void splitBefore(const UserFolder& folder, std::vector<PageSize> pages)
{
    folder.pdf("plan.pdf", std::move(pages));
    // An ASSERT in a helper leaves the helper alone; the caller goes on, with the failure
    // recorded.
    ASSERT_EQ(runProgram(folder.argv({"plan.pdf"})).exitCode, 0);
}

TEST(DataSafety, NoFileNamedInTheRunIsReplaced)
{
    // In the first case report.pdf holds an A4 page, whose output would be report_A4.pdf, itself
    // named as a source. The one is refused and the other still split, so the status is 1 although
    // outputs were written.
    const SafetyCase cases[] = {
        {"a source whose output name is another source's",
         [](const UserFolder& f) {
             f.pdf("report.pdf", {a4});
             f.pdf("report_A4.pdf", {a4, letter});
         },
         {"report.pdf", "report_A4.pdf"},
         1,
         {"Not splitting $/report.pdf: its outputs could replace $/report_A4.pdf"},
         {"report.pdf", "report_A4.pdf"},
         {"report.pdf", "report_A4.pdf", "report_A4_8.50x11.00.pdf", "report_A4_A4.pdf", "report_A4_split_report.txt"}},
        {"a source reached through a link under its own output's name",
         [](const UserFolder& f) {
             f.pdf("doc_A4.pdf", {a4});
             // Outputs take their name from the link, so the A4 page of doc.pdf would go to
             // doc_A4.pdf, the very file being read.
             fs::create_symlink("doc_A4.pdf", f.path("doc.pdf"));
         },
         {"doc.pdf"},
         1,
         {"Not splitting $/doc.pdf: its outputs could replace $/doc_A4.pdf"},
         {"doc_A4.pdf"},
         {"doc.pdf", "doc_A4.pdf"}},
        {"two sources with one base name",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             // Both names have the stem "plan", so their outputs and reports would collide. The
             // first one named is split and the second refused. The case needs a file system that
             // tells upper from lower case.
             f.pdf("plan.PDF", {letter});
         },
         {"plan.pdf", "plan.PDF"},
         1,
         {"Not splitting $/plan.PDF: its outputs would replace those of $/plan.pdf"},
         {"plan.pdf", "plan.PDF"},
         {"plan.PDF", "plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

TEST(DataSafety, EarlierOutputsNamedAgainAreSkipped)
{
    const SafetyCase cases[] = {
        {"every PDF of a folder split before",
         [](const UserFolder& f) { splitBefore(f, {a4, letter}); },
         {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf"},
         0,
         {},   // under --quiet (CommandLine.EarlierOutputsAreToldInOneLine has the line)
         {"plan.pdf"},
         {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"a file of the output's name that the report does not list is the user's",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             f.pdf("plan_A4.pdf", {a4});
             writeReport(f, "plan.pdf", {{"plan_Letter.pdf", 1}});
         },
         {"plan.pdf", "plan_A4.pdf"},
         1,
         {"Not splitting $/plan.pdf: its outputs could replace $/plan_A4.pdf"},
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"},
         {"plan.pdf", "plan_A4.pdf", "plan_A4_A4.pdf", "plan_A4_split_report.txt", "plan_split_report.txt"}},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

// plan_A4.pdf of the earlier split with its page turned, as a user's editor
// saves it: the same pages, another file.
void turnEarlierA4(const UserFolder& folder)
{
    splitBefore(folder, {a4, letter});
    editPdf(folder.path("plan_A4.pdf"), [](QPDF& pdf) {
        QPDFObjectHandle page = pdf.getAllPages().front();
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    });
}

// Only what a split of the same source wrote, as it wrote it, is replaced
// without being asked: any other file at an output's or the report's name
// stays, the source is not split, and the note says how to let the file go.
TEST(DataSafety, TheUsersOwnFilesAtTheNamesASplitWritesAreKept)
{
    const char notAnOutput[] = "$/plan.pdf: Cannot save $/plan_A4.pdf: it is not an output of an earlier split of "
                               "this file; move it away, or give --replace to let the split replace it";
    const char changedSince[] = "$/plan.pdf: Cannot save $/plan_A4.pdf: it has changed since the split that wrote "
                                "it, or bears no mark of it; move it away, or give --replace to let the split replace "
                                "it";
    const char notAReport[] = "Not splitting $/plan.pdf: its report would replace $/plan_split_report.txt, which "
                              "is no report of it; move that away, or give --replace to let the split replace it";
    const std::vector<std::string> earlierSplit{"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf",
                                                "plan_split_report.txt"};
    const auto usersA4 = [](const UserFolder& f) {
        f.pdf("plan.pdf", {a4});
        f.pdf("plan_A4.pdf", {a4, a4});
    };
    const auto usersNotes = [](const UserFolder& f) {
        f.pdf("plan.pdf", {a4});
        writeFileBytes(f.path("plan_split_report.txt"), "the user's own notes\n");
    };
    const auto linkedNotes = [](const UserFolder& f) {
        f.pdf("plan.pdf", {a4});
        writeFileBytes(f.path("notes.txt"), "the user's own notes\n");
        fs::create_symlink("notes.txt", f.path("plan_split_report.txt"));
    };
    const SafetyCase cases[] = {
        {"a file of the user's at an output's name", usersA4, {"plan.pdf"}, 1, {notAnOutput},
         {"plan.pdf", "plan_A4.pdf"}, {"plan.pdf", "plan_A4.pdf"}},
        {"the same, with --replace", usersA4, {"--replace", "plan.pdf"}, 0, {}, {"plan.pdf"},
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"an earlier output changed since its split", turnEarlierA4, {"plan.pdf"}, 1, {changedSince}, earlierSplit,
         earlierSplit},
        {"the same, named with every PDF of the folder", turnEarlierA4,
         {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf"}, 1,
         {changedSince},   // the skips unsaid under --quiet
         earlierSplit, earlierSplit},
        {"the same, with --replace", turnEarlierA4, {"--replace", "plan.pdf"}, 0, {}, {"plan.pdf"}, earlierSplit},
        {"an output of another file moved over an earlier output",
         [](const UserFolder& f) {
             splitBefore(f, {a4, letter});
             f.pdf("other.pdf", {a4});
             ASSERT_EQ(runProgram(f.argv({"other.pdf"})).exitCode, 0);
             fs::rename(f.path("other_A4.pdf"), f.path("plan_A4.pdf"));
             fs::remove(f.path("other.pdf"));
             fs::remove(f.path("other_split_report.txt"));
         },
         {"plan.pdf"}, 1, {changedSince}, earlierSplit, earlierSplit},
        {"a file of the user's at the report's name", usersNotes, {"plan.pdf"}, 1, {notAReport},
         {"plan.pdf", "plan_split_report.txt"}, {"plan.pdf", "plan_split_report.txt"}},
        {"a link at the report's name", linkedNotes, {"plan.pdf"}, 1, {notAReport}, {"notes.txt", "plan.pdf"},
         {"notes.txt", "plan.pdf", "plan_split_report.txt"}},
        {"a report of another source of the same base name",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             f.pdf("plan.PDF", {a4});
             writeReport(f, "plan.PDF", {});
         },
         {"plan.pdf"}, 1, {notAReport}, {"plan.pdf", "plan.PDF", "plan_split_report.txt"},
         {"plan.PDF", "plan.pdf", "plan_split_report.txt"}},
        {"the user's report-named file, with --replace", usersNotes, {"--replace", "plan.pdf"}, 0, {}, {"plan.pdf"},
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"the census refuses as the split does", usersNotes, {"--census", "plan.pdf"}, 1, {notAReport},
         {"plan.pdf", "plan_split_report.txt"}, {"plan.pdf", "plan_split_report.txt"}},
        {"a file named in the run stays, --replace or not", usersA4, {"--replace", "plan.pdf", "plan_A4.pdf"}, 1,
         {"Not splitting $/plan.pdf: its outputs could replace $/plan_A4.pdf"}, {"plan.pdf", "plan_A4.pdf"},
         {"plan.pdf", "plan_A4.pdf", "plan_A4_A4.pdf", "plan_A4_split_report.txt"}},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

// Whether the user can open the file for writing: tried by a child that
// takes the user's identity.
bool writableBy(uid_t user, const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(2);
        int fd = open(path.c_str(), O_WRONLY);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a folder where everyone may write (sticky, as /tmp), another user
// plants files with every permission at the names a split of root's writes;
// root lets them go. The new files take the modes of any new file, as the
// umask leaves them, and the planting user can change neither.
TEST(DataSafety, FilesPlantedByAnotherUserDecideNothingOfTheModes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting files as another user needs root";
    const uid_t planter = 65534;
    for (mode_t mask : {mode_t(077), mode_t(022)}) {
        UserFolder folder;
        chmod(folder.work.c_str(), 01777);
        folder.pdf("plan.pdf", {a4});
        for (const char* name : {"plan_A4.pdf", "plan_split_report.txt"}) {
            writeFileBytes(folder.path(name), "planted\n");
            ASSERT_EQ(chown(folder.path(name).c_str(), planter, planter), 0);
            chmod(folder.path(name).c_str(), 0666);
        }
        mode_t previous = umask(mask);
        ProgramResult result = runProgram(folder.argv({"--replace", "plan.pdf"}));
        umask(previous);

        ASSERT_EQ(result.exitCode, 0) << result.err;
        for (const char* name : {"plan_A4.pdf", "plan_split_report.txt"}) {
            std::string at = std::string(name) + " under umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8);
            EXPECT_EQ(modeOf(folder.path(name)), S_IFREG | (0666 & ~mask)) << at;
            EXPECT_FALSE(writableBy(planter, folder.path(name))) << at;
        }
    }
}

TEST(DataSafety, TheReportReplacesALinkAndNeverWritesThroughIt)
{
    const SafetyCase c{"a link at the report's name",
                       [](const UserFolder& f) {
                           f.pdf("plan.pdf", {a4});
                           writeFileBytes(f.path("notes.txt"), "the user's own notes\n");
                           fs::create_symlink("notes.txt", f.path("plan_split_report.txt"));
                       },
                       {"--replace", "plan.pdf"},
                       0,
                       {},
                       {"notes.txt", "plan.pdf"},
                       {"notes.txt", "plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}};
    expectSafeRun(c);
}

// No user password is set, so the file opens for anyone and the refusal comes from its permissions
// alone.
void writeUnassemblablePlan(const UserFolder& folder)
{
    PdfRecipe recipe;
    recipe.pages = {a4, letter};
    recipe.ownerPassword = "owner";
    recipe.forbidAssembly = true;
    writePdf(folder.path("plan.pdf"), recipe);
}

// Shared by the split and the census, which must refuse such a file in the same words.
const char forbiddenAssembly[] =
    "Cannot copy pages of $/plan.pdf: its permissions do not allow assembling it without the owner password";

TEST(DataSafety, FilesThatCannotBeSplitAreRefusedAndNothingIsWritten)
{
    const char pageTreeBroken[] = "Cannot open $/plan.pdf: file is damaged: its page tree is missing or broken";
    const SafetyCase cases[] = {
        {"not regular files",
         [](const UserFolder& f) {
             // Opening a pipe for reading waits until something writes to it, so the program has
             // to find out the kind of file without hanging. For the same reason this case lists
             // no unchanged files: taking a digest of the pipe would hang the test.
             mkfifo(f.path("pipe.pdf").c_str(), 0600);
             fs::create_directory(f.path("folder.pdf"));
         },
         {"pipe.pdf", "folder.pdf", "/dev/null"},
         1,
         {"Cannot open $/pipe.pdf: not a regular file", "Cannot open $/folder.pdf: not a regular file",
          "Cannot open /dev/null: not a regular file"},
         {},
         {"folder.pdf", "pipe.pdf"}},
        {"no page tree",
         [](const UserFolder& f) { editPlan(f, [](QPDF& pdf) { pdf.getRoot().removeKey("/Pages"); }); },
         {"plan.pdf"},
         1,
         {pageTreeBroken},
         {"plan.pdf"},
         {"plan.pdf"}},
        {"a page tree that is not a dictionary",
         [](const UserFolder& f) {
             // The key is present but holds the number 7, so a mere test for its presence would
             // let the file through.
             editPlan(f, [](QPDF& pdf) { pdf.getRoot().replaceKey("/Pages", QPDFObjectHandle::newInteger(7)); });
         },
         {"plan.pdf"},
         1,
         {pageTreeBroken},
         {"plan.pdf"},
         {"plan.pdf"}},
        {"a page tree without kids",
         [](const UserFolder& f) { editPlan(f, [](QPDF& pdf) { pdf.getRoot().getKey("/Pages").removeKey("/Kids"); }); },
         {"plan.pdf"},
         1,
         {pageTreeBroken},
         {"plan.pdf"},
         {"plan.pdf"}},
        {"permissions forbid assembling without the owner password",
         writeUnassemblablePlan,
         {"plan.pdf"},
         1,
         {forbiddenAssembly},
         {"plan.pdf"},
         {"plan.pdf"}},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

TEST(DataSafety, ARepairedFileIsSplitWithANote)
{
    const SafetyCase c{"a cross-reference table at the wrong place",
                       [](const UserFolder& f) {
                           f.pdf("plan.pdf", {a4, letter});
                           std::string bytes = readFileBytes(f.path("plan.pdf"));
                           // "startxref" and its line end are 10 characters, so this is where the
                           // number begins. The last one in the file is taken, as that is the one
                           // readers use.
                           size_t offset = bytes.rfind("startxref\n") + 10;
                           // Replaces the digits up to the line end, so "startxref", "1234"
                           // becomes "startxref", "9". No table stands at that offset, and libqpdf
                           // has to rebuild it by scanning the file.
                           bytes.replace(offset, bytes.find('\n', offset) - offset, "9");
                           writeFileBytes(f.path("plan.pdf"), bytes);
                       },
                       {"plan.pdf"},
                       0,
                       {"$/plan.pdf: the file was damaged and has been repaired"},
                       {"plan.pdf"},
                       {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}};
    expectSafeRun(c);
}

TEST(DataSafety, OutputsKeepTheSourcesEncryption)
{
    UserFolder folder;
    PdfRecipe recipe;
    recipe.pages = {a4, letter};
    // Without a user password the program can open the file by itself, yet the outputs must still
    // carry the owner password.
    recipe.ownerPassword = "owner";
    writePdf(folder.path("plan.pdf"), recipe);
    ASSERT_EQ(runProgram(folder.argv({"plan.pdf"})).exitCode, 0);

    QPDF source;
    source.processFile(folder.path("plan.pdf").c_str());
    int sourceR = 0;
    int sourceP = 0;
    // Fills in the revision and the permission bits of the source, against which each output is
    // measured.
    ASSERT_TRUE(source.isEncrypted(sourceR, sourceP));
    for (const char* name : {"plan_A4.pdf", "plan_8.50x11.00.pdf"}) {
        QPDF output;
        // Opened with the owner password on purpose: without it ownerPasswordMatched() would be
        // false even for a correct output.
        output.processFile(folder.path(name).c_str(), "owner");
        int r = 0;
        int p = 0;
        EXPECT_TRUE(output.isEncrypted(r, p)) << name;
        EXPECT_EQ(r, sourceR) << name;
        EXPECT_EQ(p, sourceP) << name;
        EXPECT_TRUE(output.ownerPasswordMatched()) << name;
        EXPECT_EQ(readPdf(folder.path(name)).markers.size(), 1u) << name;
    }
}

// Encrypted with a 128-bit key whose length the dictionary does not give:
// its key is misspelt, so readers take the default length, which is 128.
void writeWithoutKeyLength(const UserFolder& folder, const std::string& name, std::vector<PageSize> pages)
{
    folder.pdf(name, std::move(pages));
    QPDF pdf;
    pdf.processFile(folder.path(name).c_str());
    QPDFWriter writer(pdf);
    // Written to memory first, because the bytes are altered before they go to the file.
    writer.setOutputMemory();
    writer.setStaticID(true);
    // An empty user password, so the file opens without one, and every permission granted, so that
    // nothing but the missing key length is out of the ordinary.
    writer.setR3EncryptionParametersInsecure("", "owner", true, true, true, true, true, true, qpdf_r3p_full);
    writer.write();
    std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    std::string bytes(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
    // Searches from the encryption dictionary's filter on, so that the length of some stream
    // earlier in the file is not taken for the key's.
    size_t length = bytes.find("/Length 128", bytes.find("/Filter /Standard"));
    ASSERT_NE(length, std::string::npos);
    // Both spellings have 7 characters, so no later byte moves and the offsets in the
    // cross-reference table stay right. Otherwise libqpdf would repair the file, and the run would
    // print a note the case does not expect.
    bytes.replace(length, 7, "/Lenght");
    writeFileBytes(folder.path(name), bytes);
}

// The two parts of a file's /ID.
std::pair<std::string, std::string> idOf(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle id = pdf.getTrailer().getKey("/ID");
    return {id.getArrayItem(0).getStringValue(), id.getArrayItem(1).getStringValue()};
}

// Each output's /ID: the source's first part, a second part of its own, the
// same for the same split.
void expectOwnIds(const UserFolder& f)
{
    // These local names hide the page sizes of the same names within this function.
    std::pair<std::string, std::string> a4 = idOf(f.path("plan_A4.pdf"));
    std::pair<std::string, std::string> letter = idOf(f.path("plan_8.50x11.00.pdf"));
    EXPECT_EQ(a4.first, idOf(f.path("plan.pdf")).first);
    EXPECT_EQ(letter.first, a4.first);
    EXPECT_NE(a4.second, letter.second);
    // The second run replaces the outputs, so the digest has to be taken before it. An /ID made
    // from the time or from random bytes would make the two differ.
    std::string before = sha256Of(f.path("plan_A4.pdf"));
    ASSERT_EQ(runProgram(f.argv({"plan.pdf"})).exitCode, 0);
    EXPECT_EQ(sha256Of(f.path("plan_A4.pdf")), before) << "a second split of the same source differs";
}

struct ExtendedCase {
    SafetyCase run;
    RunExtras extras;
};

TEST(DataSafety, SavesLandWholeTogetherAndAsTheSourceWasRead)
{
    const std::vector<std::string> earlierSplit{"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf",
                                                "plan_split_report.txt"};
    ProgramOptions unreadErrors;
    unreadErrors.stderrUnread = true;
    ProgramOptions smallFiles;
    smallFiles.fileSizeLimit = 6000;
    const ExtendedCase cases[] = {
        {{"a note to a standard error that nobody reads, while an output waits",
          [](const UserFolder& f) {
              splitBefore(f, {a4, letter});
              f.pdf("plan.pdf", {a4, letter, a4});
              fs::permissions(f.path("plan_8.50x11.00.pdf"), fs::perms(0444));
          },
          {"plan.pdf"},
          -1,
          {},
          earlierSplit,
          earlierSplit},
         {unreadErrors, SIGPIPE, nullptr}},
        {{"a link to a read-only file and files with set-ID bits at the outputs' names",
          [](const UserFolder& f) {
              f.pdf("plan.pdf", {a4, letter});
              writeFileBytes(f.path("keep.txt"), "the user's own, read-only\n");
              fs::permissions(f.path("keep.txt"), fs::perms(0444));
              fs::create_symlink("keep.txt", f.path("plan_A4.pdf"));
              f.pdf("plan_8.50x11.00.pdf", {letter});
              chmod(f.path("plan_8.50x11.00.pdf").c_str(), 04755);
              writeFileBytes(f.path("plan_split_report.txt"), "an earlier report\n");
              chmod(f.path("plan_split_report.txt").c_str(), 06640);
          },
          {"--replace", "plan.pdf"},
          0,
          {},
          {"keep.txt", "plan.pdf"},
          {"keep.txt", "plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
         {{},
          0,
          [](const UserFolder& f) {
              mode_t mask = umask(0);
              umask(mask);
              EXPECT_EQ(modeOf(f.path("plan_A4.pdf")), S_IFREG | (0666 & ~mask));
              EXPECT_EQ(modeOf(f.path("plan_8.50x11.00.pdf")), S_IFREG | 0755);
              EXPECT_EQ(modeOf(f.path("plan_split_report.txt")), S_IFREG | 0640);
          }}},
        {{"a re-split whose second output does not fit",
          [](const UserFolder& f) {
              splitBefore(f, {a4, letter});
              std::vector<PageSize> pages(61, letter);
              pages.front() = a4;
              f.pdf("plan.pdf", pages);
          },
          {"plan.pdf"},
          1,
          {"$/plan.pdf: Cannot save $/plan_8.50x11.00.pdf: File too large"},
          earlierSplit,
          earlierSplit},
         {smallFiles, 0, nullptr}},
        {{"two outputs of a source with an /ID",
          [](const UserFolder& f) { f.pdf("plan.pdf", {a4, letter}); },
          {"plan.pdf"},
          0,
          {},
          {"plan.pdf"},
          earlierSplit},
         {{}, 0, expectOwnIds}},
        {{"an encrypted source whose dictionary lacks its key length",
          [](const UserFolder& f) { writeWithoutKeyLength(f, "plan.pdf", {a4, letter}); },
          {"plan.pdf"},
          0,
          {},
          {"plan.pdf"},
          earlierSplit},
         {{},
          0,
          [](const UserFolder& f) {
              for (const char* name : {"plan_A4.pdf", "plan_8.50x11.00.pdf"})
                  EXPECT_EQ(qpdfCheck(f.path(name)), 0) << name;
              EXPECT_EQ(readPdf(f.path("plan_A4.pdf")).markers, std::vector<int>{1});
              EXPECT_EQ(readPdf(f.path("plan_8.50x11.00.pdf")).markers, std::vector<int>{2});
              EXPECT_NE(idOf(f.path("plan_A4.pdf")).second, idOf(f.path("plan_8.50x11.00.pdf")).second);
          }}},
    };
    for (const ExtendedCase& c : cases)
        expectSafeRun(c.run, c.extras);
}

// Every output fits under the size limit; the report, of long lines about
// many outputs, does not: the run fails and none of its outputs lands.
TEST(DataSafety, AReportThatCannotBeWrittenLeavesNothingBehind)
{
    UserFolder folder;
    // The long name makes the report large while the PDFs stay small. A line such as the name,
    // "_4.17x5.56.pdf" and " = 1 Pages" takes at least 176 characters with its line end, so 12 of
    // them make 2112, over the limit of 2000 before the folder's path is counted.
    std::string source = std::string(150, 'p') + ".pdf";
    std::vector<PageSize> pages;
    // Widths from 300 to 520 points in steps of 20, no two alike and none of them A4, so each page
    // becomes an output of its own.
    for (int i = 0; i < 12; ++i)
        pages.push_back({300.0 + 20 * i, 400});
    folder.pdf(source, pages);
    ProgramOptions limited;
    limited.fileSizeLimit = 2000;
    ProgramResult result = runProgram(folder.argv({source}), limited);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::string report = folder.path(std::string(150, 'p') + "_split_report.txt");
    // The report is written when the outputs are complete, so its failure has to take them back as
    // well.
    EXPECT_NE(result.err.find("Error writing report file " + report + ": File too large\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(listFolder(folder.work), std::vector<std::string>{source});
}

TEST(DataSafety, MemoryRunningOutIsOneLineAndLeavesNothingBehind)
{
    if (TOBRINEL_SANITIZE)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
    UserFolder folder;
    folder.pdf("small.pdf", {a4, letter});
    // Memory runs out among the many small objects libqpdf makes of these pages.
    std::vector<PageSize> pages;
    for (int i = 0; i < 20000; ++i)
        pages.push_back(i % 2 == 0 ? a4 : letter);
    folder.pdf("plan.pdf", pages);
    // The program and a small split fit in about 30 MiB; opening those pages
    // through libqpdf's walk takes about 100.
    ProgramOptions limited;
    limited.addressSpaceLimit = 64L << 20;
    limited.environment = {"TOBRINEL_WRITER=libqpdf"};

    ProgramResult small = runProgram(folder.argv({"small.pdf"}), limited);
    ASSERT_EQ(small.exitCode, 0) << "the limit leaves too little to start: " << small.err;
    ProgramResult result = runProgram(folder.argv({"plan.pdf"}), limited);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    // One line, under the file's name: "not enough memory", or "Not enough
    // memory to go on" when it runs out during the split.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(folder.path("plan.pdf")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("ot enough memory"), std::string::npos) << result.err;
    EXPECT_EQ(listFolder(folder.work), (std::vector<std::string>{"plan.pdf", "small.pdf", "small_8.50x11.00.pdf",
                                                                  "small_A4.pdf", "small_split_report.txt"}));
}

// That many pages, alternately A4 and Letter, in one flat page tree; written
// by hand, as a test of libqpdf's own writer would take long.
void writeManyPagesPdf(const std::string& path, int count)
{
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < count; ++i)
        kids += std::to_string(i + 3) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    for (int i = 0; i < count; ++i)
        objects.push_back(i % 2 == 0 ? "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"
                                     : "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    writeObjectsPdf(path, objects);
}

// libqpdf reads an object it has no memory for as damage, and then the page
// tree as broken: at every limit, the open and the census say what ran out,
// whether libqpdf walks the page tree or our own reading of the stored bytes
// does (which takes so little that memory runs out later, in the split),
// under the file's name. A limit each MiB: where memory runs out moves with
// the program's own size, and the note that names the file needs memory too.
TEST(DataSafety, MemoryRunningOutInAnOpenIsNamedSo)
{
    if (TOBRINEL_SANITIZE)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
    UserFolder folder;
    writeManyPagesPdf(folder.path("plan.pdf"), 100000);
    const std::string plan = folder.path("plan.pdf");
    const std::string notes[] = {"Cannot open " + plan + ": not enough memory\n",
                                 plan + ": Not enough memory to go on\n",
                                 plan + ": Not enough memory to count the pages!\n"};
    const std::string cannotSave = plan + ": Cannot save ";
    const std::string noMemory = ": not enough memory\n";
    // Our own reading leaves memory to run out at any step of the split, up
    // to where the split fits.
    struct Reading {
        const char* writer;
        long most;
    };
    for (const Reading& reading : {Reading{"libqpdf", 80}, Reading{"stored", 100}}) {
        const char* writer = reading.writer;
        for (long megabytes = 40; megabytes <= reading.most; ++megabytes) {
            ProgramOptions limited;
            limited.addressSpaceLimit = megabytes << 20;
            limited.environment = {std::string("TOBRINEL_WRITER=") + writer};
            bool fits = false;
            for (const char* mode : {"--quiet", "--census"}) {
                ProgramResult result = runProgram({folder.viewer.program, mode, plan}, limited);
                std::string at = std::string(writer) + ", " + std::to_string(megabytes) + " MiB, " + mode + ": " + result.err;
                fits = fits || result.exitCode == 0;
                if (result.exitCode == 0)
                    continue;
                EXPECT_EQ(result.exitCode, 1) << at;
                if (std::string(writer) == "libqpdf")
                    EXPECT_EQ(result.err, notes[0]) << at;
                else
                    EXPECT_TRUE(std::count(std::begin(notes), std::end(notes), result.err) == 1 ||
                                (result.err.rfind(cannotSave, 0) == 0 && result.err.size() > noMemory.size() &&
                                 result.err.compare(result.err.size() - noMemory.size(), noMemory.size(), noMemory) == 0))
                        << at;
            }
            // From where the split fits, it fits at every larger limit.
            if (fits)
                break;
            EXPECT_EQ(listFolder(folder.work), std::vector<std::string>{"plan.pdf"}) << writer << ", " << megabytes << " MiB";
        }
    }
}

// A file of six objects costs what it costs however high the number its page
// names: with either writer, it splits within an address space that a table
// by number up to it would pass many times over (not under AddressSanitizer,
// which reserves far more address space than that), into outputs that mean
// what those of its twin numbered from 1 up mean.
TEST(DataSafety, AnObjectNumberInTheBillionsCostsWhatASmallOneDoes)
{
    const std::vector<std::string> outputs{"plan_11.69x16.54.pdf", "plan_A4.pdf"};
    const std::vector<std::string> writers[] = {{}, {"TOBRINEL_WRITER=libqpdf"}};
    // A page that inherits its box is written anew, its references renumbered.
    for (int number : {100000000, 1 << 30, 2147483646})
        for (bool there : {true, false})
            for (bool inherited : {false, true})
            for (const std::vector<std::string>& writer : writers) {
                std::string row = std::to_string(number) + (there ? ", there" : ", not there") +
                                  (inherited ? ", box inherited" : "") + (writer.empty() ? "" : ", libqpdf's writer");
                UserFolder dense;
                writeNamingPdf(dense.path("plan.pdf"), 6, there, inherited);
                ASSERT_EQ(runProgram(dense.argv({"plan.pdf"})).exitCode, 0) << row;
                UserFolder sparse;
                writeNamingPdf(sparse.path("plan.pdf"), number, there, inherited);
                ProgramOptions limited;
                if (!TOBRINEL_SANITIZE)
                    limited.addressSpaceLimit = 512L << 20;
                limited.environment = writer;
                ProgramResult result = runProgram(sparse.argv({"plan.pdf"}), limited);

                ASSERT_EQ(result.exitCode, 0) << row << ": " << result.err;
                EXPECT_EQ(result.err, "") << row;
                for (const std::string& name : outputs)
                    EXPECT_EQ(pdfMeaning(sparse.path(name)), pdfMeaning(dense.path(name))) << row << ": " << name;
            }
}

// The objects of the file that are dictionaries with the key.
int objectsWithKey(const std::string& path, const std::string& key)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    int count = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects())
        count += object.isDictionary() && object.hasKey(key);
    return count;
}

// libqpdf walks a page tree by calling itself for each level, and overflows
// the stack some 19,000 levels down: a deeper tree is refused as damaged,
// by the split and the census alike, before libqpdf walks it, and so is one
// whose nodes list the next twice each, which would list its page 2^70
// times (more than a count of 64 bits holds). Trees libqpdf walks without recursion (bookmarks, the
// structure tree) are split whatever their depth, and keep every entry; the
// lists of a layer configuration keep their first levels.
TEST(DataSafety, TreesOfAnyDepthSplitOrAreDamaged)
{
    struct Case {
        const char* name;
        std::map<int, std::string> objects;
        std::string note;   // "" for a split
        const char* key;    // of the entries the A4 output keeps
        int kept;
    } cases[] = {
        {"a page tree 100,000 deep", deepPageTree(100000, false),
         "file is damaged: its page tree is more than 4000 levels deep", nullptr, 0},
        {"a page tree 4,000 deep", deepPageTree(3999, false), "", nullptr, 0},
        {"a page tree listing each node twice", deepPageTree(70, true),
         "file is damaged: its page tree is missing or broken", nullptr, 0},
        {"bookmarks 100,000 deep", deepOutline(100000, false), "", "/Title", 100000},
        {"100,000 bookmarks side by side", deepOutline(100000, true), "", "/Title", 100000},
        {"a structure tree 100,000 deep", deepStructure(100000), "", "/S", 100000},
        {"layers listed 100,000 deep", deepLayerOrder(100000, false), "", "/OCProperties", 1},
        {"a list of layers holding itself", deepLayerOrder(1, true), "", "/OCProperties", 1},
    };
    // Within an address space that a tree listing its page that often
    // would run out of at once.
    ProgramOptions limited;
    if (!TOBRINEL_SANITIZE)
        limited.addressSpaceLimit = 512L << 20;
    for (const Case& c : cases) {
        UserFolder folder;
        writeNumberedPdf(folder.path("plan.pdf"), c.objects);
        for (const char* mode : {"-b", "--census"}) {
            std::string row = std::string(c.name) + ", " + mode;
            ProgramResult result = runProgram(folder.argv({mode, "plan.pdf"}), limited);
            if (!c.note.empty()) {
                EXPECT_EQ(result.exitCode, 1) << row;
                EXPECT_EQ(result.err, "Cannot open " + folder.path("plan.pdf") + ": " + c.note + "\n") << row;
                EXPECT_EQ(listFolder(folder.work), std::vector<std::string>{"plan.pdf"}) << row;
                continue;
            }
            EXPECT_EQ(result.exitCode, 0) << row << ": " << result.err;
            if (result.exitCode != 0 || std::string(mode) == "--census")
                continue;
            EXPECT_EQ(listFolder(folder.work), (std::vector<std::string>{"plan.pdf", "plan_11.69x16.54.pdf",
                                                                          "plan_A4.pdf", "plan_split_report.txt"}))
                << row;
            if (c.key != nullptr)
                EXPECT_EQ(objectsWithKey(folder.path("plan_A4.pdf"), c.key), c.kept) << row;
        }
    }
}

// The bytes of the first page's image as stored.
size_t imageBytes(const std::string& path)
{
    // Raw data, so the size is that of the stored stream and nothing is decoded. The page must
    // have an image under the name /Im.
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle page = pdf.getAllPages().front();
    QPDFObjectHandle image = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
    return image.getRawStreamData()->getSize();
}

// libqpdf writes a stream it could not hold in memory short and goes on, or
// runs out in a destructor: whatever the limit, the split gives whole outputs,
// or one line and no file at all. libqpdf's writer holds each stream's data
// while it writes it; the stored-bytes writer holds none, so that it splits
// at the lowest of these limits.
TEST(DataSafety, MemoryRunningOutInASaveKeepsNoShortOutput)
{
    if (TOBRINEL_SANITIZE)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
    UserFolder folder;
    writeImagePdf(folder.path("image.pdf"), {{595, 842, 12000000}, {612, 792, 0}});
    const size_t stored = imageBytes(folder.path("image.pdf"));
    const std::vector<std::string> whole{"image.pdf", "image_8.50x11.00.pdf", "image_A4.pdf",
                                         "image_split_report.txt"};
    // From too little to open the file to enough for the whole split.
    bool failed = false;
    bool split = false;
    for (long megabytes = 36; megabytes <= 120; megabytes += 2) {
        ProgramOptions limited;
        limited.addressSpaceLimit = megabytes << 20;
        limited.environment = {"TOBRINEL_WRITER=libqpdf"};
        ProgramResult result = runProgram(folder.argv({"image.pdf"}), limited);
        std::string at = std::to_string(megabytes) + " MiB: " + result.err;
        if (result.exitCode == 0) {
            split = true;
            ASSERT_EQ(listFolder(folder.work), whole) << at;
            EXPECT_EQ(imageBytes(folder.path("image_A4.pdf")), stored) << at;
            for (const std::string& name : whole)
                if (name != "image.pdf")
                    fs::remove(folder.path(name));
            continue;
        }
        failed = true;
        EXPECT_EQ(result.exitCode, 1) << at;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << at;
        EXPECT_NE(result.err.find(folder.path("image.pdf")), std::string::npos) << at;
        EXPECT_NE(result.err.find("ot enough memory"), std::string::npos) << at;
        EXPECT_EQ(listFolder(folder.work), std::vector<std::string>{"image.pdf"}) << at;
    }
    EXPECT_TRUE(failed && split) << "the limits do not reach from failing to splitting";
    ProgramOptions lowest;
    lowest.addressSpaceLimit = 36L << 20;
    ProgramResult result = runProgram(folder.argv({"image.pdf"}), lowest);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(listFolder(folder.work), whole);
    EXPECT_EQ(imageBytes(folder.path("image_A4.pdf")), stored);
}

// The kernel copies stored bytes only between files of one file system: a
// source on another (through a link beside its outputs) is copied by reads,
// into the same outputs.
TEST(DataSafety, ASourceOnAnotherFileSystemGivesTheSameOutputs)
{
    UserFolder folder;
    writeImagePdf(folder.path("image.pdf"), {{595, 842, 3000000}, {612, 792, 0}, {842, 1191, 200000}});
    struct stat here;
    struct stat shared;
    if (stat("/dev/shm", &shared) != 0 || stat(folder.work.c_str(), &here) != 0 || shared.st_dev == here.st_dev)
        GTEST_SKIP() << "no /dev/shm on a file system of its own";
    TempDir elsewhere("/dev/shm");
    const std::string away = elsewhere.file("image.pdf");
    fs::copy_file(folder.path("image.pdf"), away);
    fs::create_symlink(away, folder.path("link.pdf"));
    ASSERT_EQ(runProgram(folder.argv({"image.pdf", "link.pdf"})).exitCode, 0);
    // The /ID, made from each output's own path, aside.
    auto withoutId = [&folder](const std::string& name) {
        std::string bytes = readFileBytes(folder.path(name));
        size_t id = bytes.rfind("/ID [<");
        return id == std::string::npos ? bytes : bytes.erase(id, bytes.find(">]", id) - id);
    };
    for (const std::string output : {"_A4.pdf", "_A3.pdf", "_8.50x11.00.pdf"})
        EXPECT_TRUE(withoutId("link" + output) == withoutId("image" + output)) << output;
}

// The image data of each page, as stored; empty for a page without an image.
std::vector<std::string> storedImages(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<std::string> images;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFObjectHandle image = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
        // A missing key makes the lookup end in something that is no stream, and an empty buffer
        // stands in for it. The list thus keeps one entry per page and its index remains the
        // page's index.
        std::shared_ptr<Buffer> data = image.isStream() ? image.getRawStreamData() : std::make_shared<Buffer>();
        // Copied into a string, so that the bytes outlive the QPDF object.
        images.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return images;
}

// A scanned drawing set in four sizes, the pages taking turns, is split under
// an address-space limit a quarter of its size: every page's image comes
// through byte for byte.
TEST(DataSafety, AFileFourTimesTheAddressSpaceIsSplitWhole)
{
    if (TOBRINEL_SANITIZE)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
    if (!fileExists("/usr/bin/prlimit"))
        GTEST_SKIP() << "no /usr/bin/prlimit to limit the program's address space";
    // 88 MiB, or 92,274,688 bytes. Four times that is 369,098,752, and 48 images of 8,000,000
    // bytes make 384,000,000, so the file is more than four times the limit.
    const long limit = 88L << 20;
    const size_t imageBytes = 8000000;
    const int pageCount = 48;
    // The names follow width by height as the page stands: 2384 by 1684 points gives 33.11x23.39.
    // The order here also sets which pages belong to which size.
    const std::vector<std::pair<PageSize, std::string>> sizes{
        {a4, "A4"}, {{842, 1191}, "11.69x16.54"}, {{2384, 1684}, "33.11x23.39"}, {letter, "8.50x11.00"}};
    UserFolder folder;
    std::vector<ImagePage> pages;
    // Page i takes size i % 4, so each size gets 12 pages spread over the whole file and no output
    // can be copied as one run of pages.
    for (int i = 0; i < pageCount; ++i)
        pages.push_back({sizes[i % 4].first.width, sizes[i % 4].first.height, imageBytes});
    writeImagePdf(folder.path("scan.pdf"), pages);
    // Guards the premise: if the images came out smaller in the file, the test would pass without
    // showing anything.
    ASSERT_GT(fs::file_size(folder.path("scan.pdf")), 4u * static_cast<uintmax_t>(limit));

    ProgramOptions limited;
    limited.addressSpaceLimit = limit;
    ProgramResult result = runProgram(folder.argv({"scan.pdf"}), limited);

    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Read by the test's own process, to which the limit does not apply.
    std::vector<std::string> source = storedImages(folder.path("scan.pdf"));
    for (size_t size = 0; size < sizes.size(); ++size) {
        std::string name = "scan_" + sizes[size].second + ".pdf";
        std::vector<std::string> images = storedImages(folder.path(name));
        ASSERT_EQ(images.size(), static_cast<size_t>(pageCount / 4)) << name;
        for (size_t page = 0; page < images.size(); ++page) {
            EXPECT_EQ(images[page].size(), imageBytes) << name << " page " << page + 1;
            // Counted from 0, page p of size s comes from source page p * 4 + s: page 2 of the
            // second size is source page 9. Compared inside EXPECT_TRUE so that a failure does not
            // print megabytes of image data.
            EXPECT_TRUE(images[page] == source[page * 4 + size]) << name << " page " << page + 1;
        }
    }
}

// Waits for the nth event of the watch that counts; false when none comes
// for the time given.
bool nthEvent(int watch, int nth, int milliseconds, const std::function<bool(const inotify_event&)>& counts)
{
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    while (poll(&ready, 1, milliseconds) == 1) {
        ssize_t length = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
            if (counts(*event) && --nth == 0)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// Waits for the nth hidden file in the folder: the nth save has begun.
bool saveBegins(int watch, int nth)
{
    return nthEvent(watch, nth, 30000, [](const inotify_event& event) { return event.len > 0 && event.name[0] == '.'; });
}

struct DuringSaveCase {
    const char* name;
    int save;   // the save during which the test acts: 1 for plan_A4.pdf, 2 for the Letter pages'
    std::function<void(StartedProgram&, const UserFolder&)> act;
    int signal;         // that ended the program; 0 when it finished
    const char* note;   // "" for none
    std::vector<std::string> left = {"plan.pdf"};   // the folder afterwards
};

// A source that changes while it is split fails the split: no output of it
// stays, whole or not, and no report is written.
TEST(DataSafety, WhatHappensDuringASaveLeavesNothingPartial)
{
    const char changedInFirst[] = "Cannot save $/plan_A4.pdf: $/plan.pdf changed while it was being split";
    const auto cutShort = [](StartedProgram&, const UserFolder& f) { fs::resize_file(f.path("plan.pdf"), 0); };
    std::vector<DuringSaveCase> cases{
        {"the source cut short", 1, cutShort, 0, changedInFirst},
        {"the source grown", 1,
         [](StartedProgram&, const UserFolder& f) {
             std::ofstream(f.path("plan.pdf"), std::ios::binary | std::ios::app) << "%%appended\n";
         },
         0, changedInFirst},
        {"the source replaced", 1,
         [](StartedProgram&, const UserFolder& f) {
             f.pdf("new.pdf", {a4});
             fs::rename(f.path("new.pdf"), f.path("plan.pdf"));
         },
         0, changedInFirst},
        {"the source rewritten in place, its size and modification time set back", 1,
         [](StartedProgram&, const UserFolder& f) {
             struct stat before;
             stat(f.path("plan.pdf").c_str(), &before);
             std::fstream(f.path("plan.pdf"), std::ios::binary | std::ios::in | std::ios::out) << "%PDF-1.7";
             const timespec times[2] = {before.st_atim, before.st_mtim};
             utimensat(AT_FDCWD, f.path("plan.pdf").c_str(), times, 0);
         },
         0, changedInFirst},
        {"a file of the user's made at the first output's name once that was saved", 2,
         [](StartedProgram&, const UserFolder& f) { writeFileBytes(f.path("plan_A4.pdf"), "the user's own\n"); }, 0,
         "$/plan.pdf: Cannot save $/plan_A4.pdf: another file took its name while the split ran",
         {"plan.pdf", "plan_A4.pdf"}},
        {"the source cut short after its first output was saved", 2, cutShort, 0,
         "Cannot save $/plan_8.50x11.00.pdf: $/plan.pdf changed while it was being split"},
    };
    // Every signal whose default action ends the program, as far as the
    // system has them; SIGXFSZ as another process sends it.
    for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,
                       SIGVTALRM, SIGPROF, SIGRTMAX}) {
        cases.push_back(
            {strsignal(number), 1, [number](StartedProgram& p, const UserFolder&) { p.signal(number); }, number, ""});
    }
    // Enough pages that each save is still writing when the test acts, on a
    // fast machine too.
    const int pageCount = 20000;
    TempDir made;
    std::vector<PageSize> pages(pageCount, a4);
    pages.resize(2 * pageCount, letter);
    PdfRecipe recipe;
    recipe.pages = pages;
    writePdf(made.file("plan.pdf"), recipe);
    for (const DuringSaveCase& c : cases) {
        UserFolder folder;
        fs::copy_file(made.file("plan.pdf"), folder.path("plan.pdf"));
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, folder.work.c_str(), IN_CREATE);
        StartedProgram program(folder.argv({"plan.pdf"}));
        ASSERT_TRUE(saveBegins(watch, c.save)) << c.name;
        c.act(program, folder);
        ProgramResult result = program.wait();
        close(watch);

        EXPECT_EQ(result.signal, c.signal) << c.name << ": " << result.err;
        EXPECT_EQ(result.exitCode, c.signal == 0 ? 1 : -1) << c.name << ": " << result.err;
        EXPECT_EQ(listFolder(folder.work), c.left) << c.name;
        if (fileExists(folder.path("plan_A4.pdf")))
            EXPECT_EQ(readFileBytes(folder.path("plan_A4.pdf")), "the user's own\n") << c.name;
        if (*c.note != '\0') {
            EXPECT_EQ(result.err, inFolder(c.note, folder) + "\n") << c.name;
        }
    }
}

std::string withLineEnds(std::string text, const std::string& end)
{
    // Goes on behind the new line end, so the loop also ends when that contains CR LF itself.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + end.size()))
        text.replace(at, 2, end);
    return text;
}

// What lies beside the files named, or how they are named, cannot make the
// run replace a file of the user's, nor make the census say what the split
// would not.
TEST(DataSafety, FilesAroundTheSourcesCannotMisleadTheRun)
{
    const SafetyCase cases[] = {
        {"a report whose page count for a named file is not the file's",
         [](const UserFolder& f) {
             f.pdf("a.pdf", {a4});
             f.pdf("a_A4.pdf", {letter, letter, letter});
             writeReport(f, "a.pdf", {{"a_A4.pdf", 1}});
         },
         {"a.pdf", "a_A4.pdf"},
         1,
         {"Not splitting $/a.pdf: its outputs could replace $/a_A4.pdf"},
         {"a.pdf", "a_A4.pdf", "a_split_report.txt"},
         {"a.pdf", "a_A4.pdf", "a_A4_8.50x11.00.pdf", "a_A4_split_report.txt", "a_split_report.txt"}},
        {"a text that lists a named file but is not in a report's form",
         [](const UserFolder& f) {
             f.pdf("a.pdf", {a4});
             f.pdf("a_A4.pdf", {a4});
             writeFileBytes(reportPathOf(f, "a.pdf"), withLineEnds(reportText(f, "a.pdf", {{"a_A4.pdf", 1}}), "\n"));
         },
         {"a.pdf", "a_A4.pdf"},
         1,
         {"Not splitting $/a.pdf: its outputs could replace $/a_A4.pdf"},
         {"a.pdf", "a_A4.pdf", "a_split_report.txt"},
         {"a.pdf", "a_A4.pdf", "a_A4_A4.pdf", "a_A4_split_report.txt", "a_split_report.txt"}},
        {"a stale report beside report_2024.pdf",
         [](const UserFolder& f) {
             f.pdf("report.pdf", {a4});
             f.pdf("report_2024.pdf", {letter, letter, letter});
             writeReport(f, "report.pdf", {{"report_2024.pdf", 1}});
         },
         {"report_2024.pdf"},
         0,
         {},
         {"report.pdf", "report_2024.pdf", "report_split_report.txt"},
         {"report.pdf", "report_2024.pdf", "report_2024_8.50x11.00.pdf", "report_2024_split_report.txt",
          "report_split_report.txt"}},
        {"a report over 1 MB is not read, and said so once",
         [](const UserFolder& f) {
             f.pdf("b.pdf", {a4});
             f.pdf("b_x.pdf", {a4});
             f.pdf("b_y.pdf", {a4});
             std::string text = reportText(f, "b.pdf", {{"b_x.pdf", 1}, {"b_y.pdf", 1}});
             writeFileBytes(reportPathOf(f, "b.pdf"), text + std::string((1 << 20) + 1 - text.size(), ' '));
         },
         {"b_x.pdf", "b_y.pdf"},
         0,
         {"Ignoring $/b_split_report.txt: over 1 MB, it is no report of a split"},
         {"b.pdf", "b_x.pdf", "b_y.pdf", "b_split_report.txt"},
         {"b.pdf", "b_split_report.txt", "b_x.pdf", "b_x_A4.pdf", "b_x_split_report.txt", "b_y.pdf", "b_y_A4.pdf",
          "b_y_split_report.txt"}},
        {"the census refuses a source whose permissions forbid assembling it",
         writeUnassemblablePlan,
         {"--census", "plan.pdf"},
         1,
         {forbiddenAssembly},
         {"plan.pdf"},
         {"plan.pdf"}},
        {"the census refuses a source whose outputs could replace a named file",
         [](const UserFolder& f) {
             f.pdf("report.pdf", {a4});
             f.pdf("report_A4.pdf", {a4, letter});
         },
         {"--census", "report.pdf", "report_A4.pdf"},
         1,
         {"Not splitting $/report.pdf: its outputs could replace $/report_A4.pdf"},
         {"report.pdf", "report_A4.pdf"},
         {"report.pdf", "report_A4.pdf"},
         "Page sizes of \"$/report_A4.pdf\": 2 pages\n\"A4\" = 1 Pages -> \"$/report_A4_A4.pdf\" (pages 1)\n"
         "\"8.50x11.00\" = 1 Pages -> \"$/report_A4_8.50x11.00.pdf\" (pages 2)\n"},
        {"the census skips earlier outputs",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             f.pdf("plan_A4.pdf", {a4});
             writeReport(f, "plan.pdf", {{"plan_A4.pdf", 1}});
         },
         {"--census", "plan.pdf", "plan_A4.pdf"},
         0,
         {},   // under --quiet
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"},
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"},
         "Page sizes of \"$/plan.pdf\": 1 pages\n\"A4\" = 1 Pages -> \"$/plan_A4.pdf\" (pages 1)\n"},
        {"the same file named by other paths is split once",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             fs::create_symlink("plan.pdf", f.path("link.pdf"));
             fs::create_hard_link(f.path("plan.pdf"), f.path("copy.pdf"));
         },
         {"plan.pdf", "./plan.pdf", "link.pdf", "copy.pdf"},
         0,
         {"Skipping $/plan.pdf: it is the same file as $/plan.pdf, named before it",
          "Skipping $/link.pdf: it is the same file as $/plan.pdf, named before it",
          "Skipping $/copy.pdf: it is the same file as $/plan.pdf, named before it"},
         {"plan.pdf"},
         {"copy.pdf", "link.pdf", "plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"JSON names keep bytes that are not UTF-8",
         [](const UserFolder& f) { f.pdf("caf\xe9.pdf", {a4}); },
         {"--census", "--json", "caf\xe9.pdf"},
         0,
         {},
         {"caf\xe9.pdf"},
         {"caf\xe9.pdf"},
         "{\"source\": \"$/caf\\udce9.pdf\", \"totalPages\": 1, \"classes\": [{\"label\": \"A4\", \"pages\": 1, "
         "\"output\": \"$/caf\\udce9_A4.pdf\", \"pageRanges\": [[1, 1]]}]}\n"},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

}  // namespace

namespace {

// Whether the file system lets files and folders here be made immutable,
// as root on most local file systems can.
bool immutableFilesAvailable(const std::string& folder)
{
    std::string probe = folder + "/probe";
    writeFileBytes(probe, "");
    bool made = std::system(("chattr +i '" + probe + "' 2>/dev/null").c_str()) == 0;
    if (made)
        std::system(("chattr -i '" + probe + "'").c_str());
    fs::remove(probe);
    return made;
}

void setImmutable(const std::string& path, bool immutable)
{
    ASSERT_EQ(std::system(("chattr " + std::string(immutable ? "+i '" : "-i '") + path + "'").c_str()), 0);
}

// The split that a folder holds of plan.pdf, by its report's total: the
// earlier one (A4, Letter) or the new one (Letter, A4, A4), each output
// holding the pages its report says; "" for neither, or a split not whole.
std::string wholeSplitOf(const UserFolder& f)
{
    std::string report = readFileBytes(f.path("plan_split_report.txt"));
    std::vector<int> a4 = readPdf(f.path("plan_A4.pdf")).markers;
    std::vector<int> letter = readPdf(f.path("plan_8.50x11.00.pdf")).markers;
    if (report.find("Total Pages           : 2\r\n") != std::string::npos && a4 == std::vector<int>{1} &&
        letter == std::vector<int>{2})
        return "earlier";
    if (report.find("Total Pages           : 3\r\n") != std::string::npos && a4 == std::vector<int>{2, 3} &&
        letter == std::vector<int>{1})
        return "new";
    return "";
}

}  // namespace

// An earlier output that cannot be replaced (immutable) fails the re-split
// at its rename: the output that had landed before it goes back, and the
// earlier split stays whole, with nothing of the new one.
TEST(DataSafety, ARenameThatFailsPutsBackWhatLanded)
{
    UserFolder folder;
    if (!immutableFilesAvailable(folder.work))
        GTEST_SKIP() << "the file system here cannot make files immutable (chattr +i)";
    splitBefore(folder, {a4, letter});
    folder.pdf("plan.pdf", {letter, a4, a4});
    const std::vector<std::string> names{"plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"};
    std::map<std::string, std::string> before;
    for (const std::string& name : names)
        before[name] = sha256Of(folder.path(name));
    setImmutable(folder.path("plan_8.50x11.00.pdf"), true);
    ProgramResult result = runProgram(folder.argv({"plan.pdf"}));
    setImmutable(folder.path("plan_8.50x11.00.pdf"), false);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, inFolder("$/plan.pdf: Cannot save $/plan_8.50x11.00.pdf: Operation not permitted\n", folder));
    for (const std::string& name : names)
        EXPECT_EQ(sha256Of(folder.path(name)), before[name]) << name;
    EXPECT_EQ(listFolder(folder.work),
              (std::vector<std::string>{"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}));
}

// A re-split ended at any step from its first save to its end leaves the
// earlier split or the new one, never a mix, and no file of its own: at once
// for a signal it can handle, and for SIGKILL once the next run over the
// folder (here a split of another file there) has put right what it left.
TEST(DataSafety, AnEndAtAnyStepLeavesOneSplitWhole)
{
    const std::vector<std::string> whole{"other.pdf", "other_A4.pdf", "other_split_report.txt", "plan.pdf",
                                         "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"};
    for (int number : {SIGKILL, SIGTERM}) {
        std::set<std::string> seen;
        // Each try ends the run at a later change of the folder; the last
        // ones come after the run has ended, and see it whole.
        for (int change = 1; change <= 13; ++change) {
            UserFolder folder;
            splitBefore(folder, {a4, letter});
            folder.pdf("other.pdf", {a4});
            folder.pdf("plan.pdf", {letter, a4, a4});
            if (number != SIGKILL)
                ASSERT_EQ(runProgram(folder.argv({"other.pdf"})).exitCode, 0);
            int watch = inotify_init1(IN_CLOEXEC);
            inotify_add_watch(watch, folder.work.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE);
            StartedProgram program(folder.argv({"plan.pdf"}));
            // The nth entry made, renamed into or removed from the folder.
            bool reached = nthEvent(watch, change, 5000, [](const inotify_event&) { return true; });
            program.signal(number);
            program.wait();
            close(watch);
            std::string at = std::string(strsignal(number)) + " at change " + std::to_string(change) +
                             (reached ? "" : " (after the end)");
            if (number == SIGKILL) {
                ProgramResult next = runProgram(folder.argv({"other.pdf"}));
                EXPECT_EQ(next.exitCode, 0) << at << ": " << next.err;
                bool putBack = next.err.find("Put back the earlier outputs beside " +
                                             folder.path("plan_split_report.txt")) != std::string::npos;
                EXPECT_TRUE(next.err.empty() || putBack) << at << ": " << next.err;
            }
            EXPECT_EQ(listFolder(folder.work), whole) << at;
            std::string split = wholeSplitOf(folder);
            EXPECT_NE(split, "") << at << ": neither split is whole";
            seen.insert(split);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"earlier", "new"})) << strsignal(number);
    }
}

// The output folder taken away during a save: renamed, the run fails and
// leaves nothing of its own in the folder where it now is; made immutable,
// the note names the files it could not remove.
TEST(DataSafety, AFolderChangedDuringASaveLeavesNoUnnamedFile)
{
    // Enough pages that the second save is still writing when the folder changes.
    const int pageCount = 20000;
    std::vector<PageSize> pages(pageCount, a4);
    pages.resize(2 * pageCount, letter);
    {
        UserFolder folder;
        folder.pdf("plan.pdf", pages);
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, folder.work.c_str(), IN_CREATE);
        StartedProgram program(folder.argv({"plan.pdf"}));
        ASSERT_TRUE(saveBegins(watch, 2));
        std::string moved = folder.dir.file("moved");
        fs::rename(folder.work, moved);
        ProgramResult result = program.wait();
        close(watch);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(listFolder(moved), std::vector<std::string>{"plan.pdf"}) << result.err;
    }
    UserFolder folder;
    if (!immutableFilesAvailable(folder.work))
        GTEST_SKIP() << "the file system here cannot make folders immutable (chattr +i)";
    folder.pdf("plan.pdf", pages);
    int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, folder.work.c_str(), IN_CREATE);
    StartedProgram program(folder.argv({"plan.pdf"}));
    ASSERT_TRUE(saveBegins(watch, 2));
    setImmutable(folder.work, true);
    ProgramResult result = program.wait();
    setImmutable(folder.work, false);
    close(watch);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::vector<std::string> left = listFolder(folder.work);
    ASSERT_EQ(left.size(), 3u) << result.err;
    for (const std::string& name : {left[0], left[1]}) {
        EXPECT_EQ(name[0], '.') << name;
        EXPECT_NE(result.err.find(folder.path(name)), std::string::npos) << name << " not named in: " << result.err;
    }
}
