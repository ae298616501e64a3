// The split loses, overwrites and exposes nothing: each case runs the real
// program on the user's files in a folder of their own, and checks the exit
// status, the note, the files that must not change (by their SHA-256) and
// that nothing is left behind (a temporary file would show in the folder).
#include "ImagePdf.h"
#include "PdfFixtures.h"
#include "ProgramRunner.h"
#include "ViewerInstall.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const PageSize a4{595, 842};
const PageSize letter{612, 792};
const std::string listedA4 = "SIZE;A4;290;300;205;215\r\n";
const char done[] = "Done!, Do you wish to open report now ? no";

std::string sha256Of(const std::string& path)
{
    std::string bytes = readFileBytes(path);
    auto sha = QPDFCryptoProvider::getImpl();
    sha->SHA2_init(256);
    sha->SHA2_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    sha->SHA2_finalize();
    std::string hex;
    for (unsigned char byte : sha->SHA2_digest()) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    return hex;
}

// The user's folder, and a viewer of the test's own beside it.
struct UserFolder {
    TempDir dir;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &listedA4);
    std::string work = dir.file("work");

    UserFolder() { fs::create_directory(work); }
    std::string path(const std::string& name) const { return work + "/" + name; }
    void pdf(const std::string& name, std::vector<PageSize> pages) const
    {
        PdfRecipe recipe;
        recipe.pages = std::move(pages);
        writePdf(path(name), recipe);
    }
    std::vector<std::string> argv(const std::vector<std::string>& names) const
    {
        std::vector<std::string> argv{viewer.program, "--quiet"};
        for (const std::string& name : names)
            argv.push_back(name[0] == '/' ? name : path(name));
        return argv;
    }
};

// Texts with '$' for the user's folder.
std::string inFolder(std::string text, const UserFolder& folder)
{
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + folder.work.size()))
        text.replace(at, 1, folder.work);
    return text;
}

// A report of an earlier split that lists the outputs.
void writeReport(const UserFolder& folder, const std::string& source, const std::vector<std::string>& outputs)
{
    std::string text = "Tobrinel v1.02\r\n-------------------------\r\n\r\nPDF Filename          : " +
                       folder.path(source) + "\r\nTotal Pages           : 2\r\n\r\nSplit to file(s)\r\n----------------\r\n";
    for (const std::string& output : outputs)
        text += folder.path(output) + " = 1 Pages\r\n";
    writeFileBytes(folder.path(fs::path(source).stem().string() + "_split_report.txt"), text);
}

// plan.pdf rewritten by libqpdf after the change.
void editPlan(const UserFolder& folder, const std::function<void(QPDF&)>& change)
{
    folder.pdf("plan.pdf", {a4});
    editPdf(folder.path("plan.pdf"), change);
}

struct SafetyCase {
    const char* name;
    std::function<void(const UserFolder&)> prepare;
    std::vector<std::string> arguments;   // in the user's folder unless absolute
    int exitCode;
    std::vector<std::string> notes;       // each a line of stderr
    std::vector<std::string> unchanged;   // files whose bytes must stay
    std::vector<std::string> filesAfter;  // the whole folder afterwards
};

void expectSafeRun(const SafetyCase& c)
{
    UserFolder folder;
    c.prepare(folder);
    std::map<std::string, std::string> digests;
    for (const std::string& name : c.unchanged)
        digests[name] = sha256Of(folder.path(name));
    ProgramResult result = runProgram(folder.argv(c.arguments));

    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    for (const std::string& note : c.notes)
        EXPECT_NE(result.err.find(inFolder(note, folder) + "\n"), std::string::npos)
            << c.name << ": no note \"" << inFolder(note, folder) << "\" in:\n" << result.err;
    for (const std::string& name : c.unchanged)
        EXPECT_EQ(sha256Of(folder.path(name)), digests[name]) << c.name << ": " << name << " changed";
    EXPECT_EQ(listFolder(folder.work), c.filesAfter) << c.name;
}

TEST(DataSafety, NoFileNamedInTheRunIsReplaced)
{
    const SafetyCase cases[] = {
        {"a source whose output name is another source's",
         [](const UserFolder& f) {
             f.pdf("report.pdf", {a4});
             f.pdf("report_A4.pdf", {a4, letter});
         },
         {"report.pdf", "report_A4.pdf"},
         1,
         {"Not splitting $/report.pdf: its outputs could replace $/report_A4.pdf", done},
         {"report.pdf", "report_A4.pdf"},
         {"report.pdf", "report_A4.pdf", "report_A4_8.50x11.00.pdf", "report_A4_A4.pdf", "report_A4_split_report.txt"}},
        {"a source reached through a link under its own output's name",
         [](const UserFolder& f) {
             f.pdf("doc_A4.pdf", {a4});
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
             f.pdf("plan.PDF", {letter});
         },
         {"plan.pdf", "plan.PDF"},
         1,
         {"Not splitting $/plan.PDF: its outputs would replace those of $/plan.pdf", done},
         {"plan.pdf", "plan.PDF"},
         {"plan.PDF", "plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"the same source twice",
         [](const UserFolder& f) { f.pdf("plan.pdf", {a4}); },
         {"plan.pdf", "./plan.pdf"},
         1,
         {"Not splitting $/plan.pdf: its outputs would replace those of $/plan.pdf"},
         {"plan.pdf"},
         {"plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
    };
    for (const SafetyCase& c : cases)
        expectSafeRun(c);
}

TEST(DataSafety, EarlierOutputsNamedAgainAreSkipped)
{
    const SafetyCase cases[] = {
        {"every PDF of a folder split before",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4, letter});
             f.pdf("plan_A4.pdf", {a4});
             f.pdf("plan_8.50x11.00.pdf", {letter});
             writeReport(f, "plan.pdf", {"plan_A4.pdf", "plan_8.50x11.00.pdf"});
         },
         {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf"},
         0,
         {"Skipping $/plan_8.50x11.00.pdf: it is an output of $/plan.pdf, listed in $/plan_split_report.txt",
          "Skipping $/plan_A4.pdf: it is an output of $/plan.pdf, listed in $/plan_split_report.txt", done},
         {"plan.pdf"},
         {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}},
        {"a file of the output's name that the report does not list is the user's",
         [](const UserFolder& f) {
             f.pdf("plan.pdf", {a4});
             f.pdf("plan_A4.pdf", {a4});
             writeReport(f, "plan.pdf", {"plan_Letter.pdf"});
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

TEST(DataSafety, TheReportReplacesALinkAndNeverWritesThroughIt)
{
    const SafetyCase c{"a link at the report's name",
                       [](const UserFolder& f) {
                           f.pdf("plan.pdf", {a4});
                           writeFileBytes(f.path("notes.txt"), "the user's own notes\n");
                           fs::create_symlink("notes.txt", f.path("plan_split_report.txt"));
                       },
                       {"plan.pdf"},
                       0,
                       {done},
                       {"notes.txt", "plan.pdf"},
                       {"notes.txt", "plan.pdf", "plan_A4.pdf", "plan_split_report.txt"}};
    expectSafeRun(c);
}

TEST(DataSafety, FilesThatCannotBeSplitAreRefusedAndNothingIsWritten)
{
    const char pageTreeBroken[] = "Cannot open $/plan.pdf: file is damaged: its page tree is missing or broken";
    const SafetyCase cases[] = {
        {"not regular files",
         [](const UserFolder& f) {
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
         [](const UserFolder& f) {
             PdfRecipe recipe;
             recipe.pages = {a4, letter};
             recipe.ownerPassword = "owner";
             recipe.forbidAssembly = true;
             writePdf(f.path("plan.pdf"), recipe);
         },
         {"plan.pdf"},
         1,
         {"Cannot copy pages of $/plan.pdf: its permissions do not allow assembling it without the owner password"},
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
                           size_t offset = bytes.rfind("startxref\n") + 10;
                           bytes.replace(offset, bytes.find('\n', offset) - offset, "9");
                           writeFileBytes(f.path("plan.pdf"), bytes);
                       },
                       {"plan.pdf"},
                       0,
                       {"$/plan.pdf: the file was damaged and has been repaired", done},
                       {"plan.pdf"},
                       {"plan.pdf", "plan_8.50x11.00.pdf", "plan_A4.pdf", "plan_split_report.txt"}};
    expectSafeRun(c);
}

TEST(DataSafety, OutputsKeepTheSourcesEncryption)
{
    UserFolder folder;
    PdfRecipe recipe;
    recipe.pages = {a4, letter};
    recipe.ownerPassword = "owner";
    writePdf(folder.path("plan.pdf"), recipe);
    ASSERT_EQ(runProgram(folder.argv({"plan.pdf"})).exitCode, 0);

    QPDF source;
    source.processFile(folder.path("plan.pdf").c_str());
    int sourceR = 0;
    int sourceP = 0;
    ASSERT_TRUE(source.isEncrypted(sourceR, sourceP));
    for (const char* name : {"plan_A4.pdf", "plan_8.50x11.00.pdf"}) {
        QPDF output;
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

// Output: every byte that a size limit lets through; the report, of long
// lines about many outputs, does not fit.
TEST(DataSafety, AReportThatCannotBeWrittenLeavesNothingBehind)
{
    UserFolder folder;
    std::string source = std::string(150, 'p') + ".pdf";
    std::vector<PageSize> pages;
    for (int i = 0; i < 12; ++i)
        pages.push_back({300.0 + 20 * i, 400});
    folder.pdf(source, pages);
    ProgramOptions limited;
    limited.fileSizeLimit = 2000;
    ProgramResult result = runProgram(folder.argv({source}), limited);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::string report = folder.path(std::string(150, 'p') + "_split_report.txt");
    EXPECT_NE(result.err.find("Error writing report file " + report + ": File too large\n"), std::string::npos)
        << result.err;
    std::vector<std::string> files = listFolder(folder.work);
    EXPECT_EQ(files.size(), 1u + pages.size());
    for (const std::string& name : files) {
        EXPECT_EQ(name.find("report"), std::string::npos) << name;
        EXPECT_TRUE(name == source || fs::file_size(folder.path(name)) < 2000u) << name;
    }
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
    // takes about 100.
    ProgramOptions limited;
    limited.addressSpaceLimit = 64L << 20;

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

// The bytes of the first page's image as stored.
size_t imageBytes(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle page = pdf.getAllPages().front();
    QPDFObjectHandle image = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
    return image.getRawStreamData()->getSize();
}

// libqpdf writes a stream it could not hold in memory short and goes on, or
// runs out in a destructor: whatever the limit, the split gives whole outputs,
// or one line and no file at all.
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
}

// The image data of each page, as stored; empty for a page without an image.
std::vector<std::string> storedImages(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<std::string> images;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFObjectHandle image = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
        std::shared_ptr<Buffer> data = image.isStream() ? image.getRawStreamData() : std::make_shared<Buffer>();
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
    const long limit = 88L << 20;
    const size_t imageBytes = 8000000;
    const int pageCount = 48;
    const std::vector<std::pair<PageSize, std::string>> sizes{
        {a4, "A4"}, {{842, 1191}, "11.69x16.54"}, {{2384, 1684}, "33.11x23.39"}, {letter, "8.50x11.00"}};
    UserFolder folder;
    std::vector<ImagePage> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.push_back({sizes[i % 4].first.width, sizes[i % 4].first.height, imageBytes});
    writeImagePdf(folder.path("scan.pdf"), pages);
    ASSERT_GT(fs::file_size(folder.path("scan.pdf")), 4u * static_cast<uintmax_t>(limit));

    ProgramOptions limited;
    limited.addressSpaceLimit = limit;
    ProgramResult result = runProgram(folder.argv({"scan.pdf"}), limited);

    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> source = storedImages(folder.path("scan.pdf"));
    for (size_t size = 0; size < sizes.size(); ++size) {
        std::string name = "scan_" + sizes[size].second + ".pdf";
        std::vector<std::string> images = storedImages(folder.path(name));
        ASSERT_EQ(images.size(), static_cast<size_t>(pageCount / 4)) << name;
        for (size_t page = 0; page < images.size(); ++page) {
            EXPECT_EQ(images[page].size(), imageBytes) << name << " page " << page + 1;
            EXPECT_TRUE(images[page] == source[page * 4 + size]) << name << " page " << page + 1;
        }
    }
}

// Waits for the nth hidden file in the folder: the nth save has begun.
bool saveBegins(int watch, int nth)
{
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    while (poll(&ready, 1, 30000) == 1) {
        ssize_t length = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && event->name[0] == '.' && --nth == 0)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

struct DuringSaveCase {
    const char* name;
    int save;   // the save during which the test acts: 1 for plan_A4.pdf, 2 for the Letter pages'
    std::function<void(StartedProgram&, const UserFolder&)> act;
    int signal;         // that ended the program; 0 when it finished
    const char* note;   // "" for none
};

// A source that changes while it is split fails the split: no output of it
// stays, whole or not, and no report is written.
TEST(DataSafety, WhatHappensDuringASaveLeavesNothingPartial)
{
    const char changedInFirst[] = "Cannot save $/plan_A4.pdf: $/plan.pdf changed while it was being split";
    const auto cutShort = [](StartedProgram&, const UserFolder& f) { fs::resize_file(f.path("plan.pdf"), 0); };
    const DuringSaveCase cases[] = {
        {"SIGINT", 1, [](StartedProgram& p, const UserFolder&) { p.signal(SIGINT); }, SIGINT, ""},
        {"SIGTERM", 1, [](StartedProgram& p, const UserFolder&) { p.signal(SIGTERM); }, SIGTERM, ""},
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
        {"the source cut short after its first output was saved", 2, cutShort, 0,
         "Cannot save $/plan_8.50x11.00.pdf: $/plan.pdf changed while it was being split"},
    };
    // Enough pages that each save is still writing when the test acts.
    const int pageCount = 4000;
    for (const DuringSaveCase& c : cases) {
        UserFolder folder;
        std::vector<PageSize> pages(pageCount, a4);
        pages.resize(2 * pageCount, letter);
        folder.pdf("plan.pdf", pages);
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, folder.work.c_str(), IN_CREATE);
        StartedProgram program(folder.argv({"plan.pdf"}));
        ASSERT_TRUE(saveBegins(watch, c.save)) << c.name;
        c.act(program, folder);
        ProgramResult result = program.wait();
        close(watch);

        EXPECT_EQ(result.signal, c.signal) << c.name << ": " << result.err;
        EXPECT_EQ(result.exitCode, c.signal == 0 ? 1 : -1) << c.name << ": " << result.err;
        EXPECT_EQ(listFolder(folder.work), std::vector<std::string>{"plan.pdf"}) << c.name;
        if (*c.note != '\0') {
            EXPECT_EQ(result.err, inFolder(c.note, folder) + "\n") << c.name;
        }
    }
}

}  // namespace
