// The command line as a user of PDF tools expects it: usage errors, `--`,
// passwords, files split at once in worker processes, --quiet, and Ctrl-C in
// the dialogs; the real program on PDFs the tests make.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ViewerInstall.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Page sizes are in points, 72 to the inch, while output names give inches to two decimals: 595/72
// = 8.26 and 842/72 = 11.69, so an a4 page lands in "..._8.26x11.69.pdf", and 612 by 792 in
// "..._8.50x11.00.pdf". Changing a size here changes the file names that the tests expect.
const PageSize a4{595, 842};
const PageSize letter{612, 792};
const PageSize a3{842, 1191};

// The second and last line of a usage error. BadUsageIsOneLineAndExitTwo compares stderr as a
// whole, so any change to this text in the program must be made here too.
const std::string tryHelp = "Try 'tobrinel --help' for more information.\n";

PdfRecipe pagesOf(std::vector<PageSize> pages)
{
    PdfRecipe recipe;
    recipe.pages = std::move(pages);
    return recipe;
}

// An encrypted three-page PDF. The a4 pages stand first and third, so a correct split gives an a4
// output holding pages 1 and 3. With an empty user password the file is still encrypted under its
// owner password, but opens without asking.
PdfRecipe encrypted(const std::string& userPassword)
{
    PdfRecipe recipe = pagesOf({a4, letter, a4});
    recipe.userPassword = userPassword;
    recipe.ownerPassword = "owner";
    return recipe;
}

// A folder with a copy of the viewer in it, the PDFs beside it.
struct Folder {
    // The order of these three members matters: they are built in the order declared, and the
    // viewer is installed under dir and handed the address of noSizeTable, so both must exist
    // before it.
    TempDir dir;
    const std::string noSizeTable;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &noSizeTable);

    // Gives the path of any file in the folder, whether or not it exists yet: the tests also use
    // it for password files, the FIFO and reports.
    std::string pdf(const std::string& name) const { return dir.file(name); }

    // "@x" in an argument stands for the path of file x in the folder.
    std::vector<std::string> command(const std::vector<std::string>& arguments) const
    {
        // Every "@" in an argument is replaced, not only a leading one, so
        // "--password-file=@wrong" works as well as "@plan.pdf". A test argument therefore cannot
        // hold a literal "@".
        std::vector<std::string> argv{viewer.program};
        for (const std::string& argument : arguments)
            argv.push_back(std::regex_replace(argument, std::regex("@"), dir.path() + "/"));
        return argv;
    }

    // Runs without a terminal and waits for the end. The working folder is the test's own, so bare
    // names such as "plan.pdf" resolve there as "@plan.pdf" does; tests that need a terminal pass
    // command() to a PseudoTerminal instead.
    ProgramResult run(const std::vector<std::string>& arguments) const
    {
        ProgramOptions options;
        options.workingFolder = dir.path();
        return runProgram(command(arguments), options);
    }

    // Drops the installed viewer, so that what is left are the inputs a test wrote and whatever
    // the run added. Tests compare the result with whole lists in sorted order, which catches a
    // stray extra file as well as a missing one.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names = listFolder(dir.path());
        names.erase(std::remove(names.begin(), names.end(), "viewer"), names.end());
        return names;
    }
};

// One wrong command line; problem is the message without the leading "tobrinel: " and the line
// end, which the test adds.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

TEST(CommandUse, BadUsageIsOneLineAndExitTwo)
{
    // Some rows pin down a boundary. "-bx" is read as -b followed by an unknown -x, so the message
    // names '-x' and not the whole argument. 4096 jobs is the limit, hence 4097 is refused. An
    // empty "--password=" still counts as given and clashes with --password-file. The last two
    // rows hold raw control bytes, which the message must show as escapes such as \033 and \n.
    const UsageCase cases[] = {
        {"unknown long option", {"--bogus", "plan.pdf"}, "unknown option '--bogus'"},
        {"unknown short option", {"-bx", "plan.pdf"}, "unknown option '-x'"},
        {"flag given a value", {"--quiet=yes", "plan.pdf"}, "option '--quiet' takes no value"},
        {"no file", {"-b"}, "no PDF file named"},
        {"standard input", {"-"}, "cannot split standard input ('-'); for a file named '-', put '--' before it"},
        {"--json alone", {"--json", "plan.pdf"}, "--json works only with --census"},
        {"jobs without a number", {"plan.pdf", "-j"}, "option '-j' needs a value"},
        {"jobs not a number", {"--jobs=two", "plan.pdf"},
         "invalid number of jobs 'two' (a whole number up to 4096, 0 for one per core)"},
        {"jobs negative", {"-j", "-1", "plan.pdf"},
         "invalid number of jobs '-1' (a whole number up to 4096, 0 for one per core)"},
        {"jobs beyond the limit", {"-j", "10000", "plan.pdf"},
         "invalid number of jobs '10000' (a whole number up to 4096, 0 for one per core)"},
        {"jobs one past the limit", {"-j4097", "plan.pdf"},
         "invalid number of jobs '4097' (a whole number up to 4096, 0 for one per core)"},
        {"jobs in -i", {"-i", "-j2", "plan.pdf"}, "-i answers one file at a time: it cannot be used with -j"},
        {"two passwords", {"--password=a", "--password-file", "pw", "plan.pdf"},
         "give either --password or --password-file, not both"},
        {"two passwords, the first empty", {"--password=", "--password-file=pw", "plan.pdf"},
         "give either --password or --password-file, not both"},
        {"password file not named", {"--password-file=", "plan.pdf"}, "option '--password-file' needs a value"},
        {"size table not named", {"--size-table=", "plan.pdf"}, "option '--size-table' needs a value"},
        {"password file missing", {"--password-file=missing", "plan.pdf"},
         "cannot read the password file missing: No such file or directory"},
        {"about with a file", {"--about", "plan.pdf"}, "--about takes no files, but 'plan.pdf' was named"},
        {"two modes", {"--about", "--list"}, "use only one of --about, --list and --census"},
        {"bookmarks in a census", {"--census", "-b", "plan.pdf"}, "-b, -j, --open-report and --replace work only when splitting"},
        {"jobs in a census", {"--census", "-j2", "plan.pdf"}, "-b, -j, --open-report and --replace work only when splitting"},
        {"report opened in a list", {"--list", "--open-report"}, "-b, -j, --open-report and --replace work only when splitting"},
        {"replacing in a census", {"--census", "--replace", "plan.pdf"},
         "-b, -j, --open-report and --replace work only when splitting"},
        {"two modes, files too", {"--census", "--list", "plan.pdf"}, "use only one of --about, --list and --census"},
        {"an unknown option that would clear the screen", {"--\033[2J", "plan.pdf"}, "unknown option $'--\\033[2J'"},
        {"a file after --about that would forge a line", {"--about", "a\ntobrinel: b"},
         "--about takes no files, but $'a\\ntobrinel: b' was named"},
    };
    // One folder serves all the cases because none of them may write anything; the listing after
    // the loop checks that for all at once. The PDF is a good one, so a refusal can only come from
    // the command line.
    Folder folder;
    writePdf(folder.pdf("plan.pdf"), pagesOf({a4, letter}));
    for (const UsageCase& c : cases) {
        ProgramResult result = folder.run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        // The whole of stderr is compared, so a second message or a stray warning fails the case
        // too.
        EXPECT_EQ(result.err, std::string("tobrinel: ") + c.problem + "\n" + tryHelp) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
    }
    EXPECT_EQ(folder.files(), std::vector<std::string>{"plan.pdf"}) << "bad usage splits nothing";
}

TEST(CommandUse, NamesAfterDoubleDashAreFilesAlsoWithADash)
{
    Folder folder;
    // The file is named by its bare name, since a full path would begin with "/" and never look
    // like an option. The outputs and the report take over the leading dash from the source's
    // name.
    writePdf(folder.pdf("-plan.pdf"), pagesOf({a4, letter}));
    ProgramResult result = folder.run({"--quiet", "--", "-plan.pdf"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"-plan.pdf", "-plan_8.26x11.69.pdf", "-plan_8.50x11.00.pdf",
                                                        "-plan_split_report.txt"}));
}

// One way of giving a password to an encrypted plan.pdf, and how the run must end.
struct PasswordCase {
    const char* name;
    std::string userPassword;
    std::vector<std::string> arguments;
    std::vector<std::string> typed;   // at the terminal's prompts; none: run without a terminal
    int exitCode;
    const char* err;                  // what stderr holds at least, "@" standing for the folder
};

TEST(CommandUse, PasswordsByFileByOptionAndAtTheTerminal)
{
    const std::string refused = "@plan.pdf: Cannot open @plan.pdf: ";
    // The program asks up to three times: the second guess may be right, and after the third wrong
    // one it gives up with exit code 1. With an empty user password the file opens even though
    // "nothing" is wrong, so a needless password is no error.
    const PasswordCase cases[] = {
        {"by file", "secret", {"--password-file", "@pw"}, {}, 0, ""},
        {"by option", "secret", {"--password=secret"}, {}, 0, ""},
        {"wrong, by file", "secret", {"--password-file=@wrong"}, {}, 1, "Cannot open @plan.pdf: the password is wrong"},
        {"none given, no terminal", "secret", {}, {}, 1, "Cannot open @plan.pdf: needs a password"},
        {"a wrong one still opens a file anyone may open", "", {"--password=nothing"}, {}, 0, ""},
        {"at the terminal", "secret", {}, {"secret"}, 0, "Password for @plan.pdf: \r\n"},
        {"at the terminal, right the second time", "secret", {}, {"first-guess", "secret"}, 0,
         "That password does not open it. Password for @plan.pdf: "},
        {"at the terminal, wrong three times", "secret", {}, {"guess-one", "guess-two", "guess-three"}, 1,
         "Cannot open @plan.pdf: the password is wrong"},
    };
    for (const PasswordCase& c : cases) {
        // Each case gets a new folder, since the outputs of one successful split would spoil the
        // listing that the next case checks.
        Folder folder;
        writePdf(folder.pdf("plan.pdf"), encrypted(c.userPassword));
        // The password is the first line without its line end. The wrong file differs only in the
        // case of one letter, so a comparison that ignored case would be caught.
        writeFileBytes(folder.pdf("pw"), "secret\n");
        writeFileBytes(folder.pdf("wrong"), "Secret\n");
        std::vector<std::string> arguments{"--quiet"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("@plan.pdf");
        std::string err;
        int exitCode;
        if (c.typed.empty()) {
            ProgramResult result = folder.run(arguments);
            err = result.err;
            exitCode = result.exitCode;
        } else {
            PseudoTerminal terminal(folder.dir.path(), folder.command(arguments));
            for (const std::string& password : c.typed) {
                // Typing must wait for the prompt. A password sent before the program has turned
                // echo off would be echoed by the terminal itself and fail the check below.
                ASSERT_TRUE(terminal.waitFor("Password for " + folder.pdf("plan.pdf") + ": ")) << c.name;
                terminal.type(password + "\n");
            }
            // The exit code is known only once the program has ended, so asking for it first means
            // that the output read next covers the whole run. That output stands in for stderr
            // here.
            exitCode = terminal.exitCode();
            err = terminal.output();
            // Wrong guesses must not show either. The typed words have to be ones that appear
            // nowhere else on the screen, or this search would find them without any echo.
            for (const std::string& password : c.typed)
                EXPECT_EQ(err.find(password), std::string::npos) << c.name << ": the password was echoed";
        }
        EXPECT_EQ(exitCode, c.exitCode) << c.name << ": " << err;
        EXPECT_NE(err.find(std::regex_replace(c.err, std::regex("@"), folder.dir.path() + "/")), std::string::npos)
            << c.name << ": " << err;
        // A file that could not be opened leaves no output and no report, only the three files
        // written above.
        if (c.exitCode != 0) {
            EXPECT_EQ(folder.files(), (std::vector<std::string>{"plan.pdf", "pw", "wrong"})) << c.name;
            continue;
        }
        // The outputs keep the source's encryption: the same password opens them, none does not.
        EXPECT_EQ(readPdf(folder.pdf("plan_8.26x11.69.pdf"), c.userPassword.empty() ? "" : "secret").markers,
                  (std::vector<int>{1, 3}))
            << c.name;
        // Reading with the right password alone proves little, because an unencrypted output would
        // open too. isEncrypted() settles it, and it is the only one of these checks that tells
        // when the user password is empty.
        QPDF output;
        output.processFile(folder.pdf("plan_8.50x11.00.pdf").c_str(), c.userPassword.empty() ? "" : "secret");
        EXPECT_TRUE(output.isEncrypted()) << c.name;
        if (!c.userPassword.empty()) {
            // qpdf throws when an encrypted file is opened without the password it needs, so an
            // exception here is the wanted result.
            EXPECT_THROW(QPDF().processFile(folder.pdf("plan_8.50x11.00.pdf").c_str()), std::exception) << c.name;
        }
    }
}

// A file named to an option that is no regular file is refused at once: read
// as a file, /dev/zero fills memory with one endless line, and a FIFO that no
// one writes to waits for ever. The run is bounded: a hang ends in SIGKILL.
TEST(CommandUse, OptionFilesThatAreNoRegularFilesAreRefused)
{
    // An option that names a file, and the first line of the refusal; "@" is expanded in both the
    // file and the problem.
    struct Case {
        const char* name;
        const char* option;
        const char* file;    // "@x": file x in the folder
        const char* problem;
    };
    const std::string sizeTable = "can't read the size table ";
    // The two devices fail in different ways if read: /dev/zero never yields a line end, while
    // /dev/urandom soon yields one and would pass off random bytes as a password. "@long" is a
    // regular file and is refused only for the length of its first line.
    const Case cases[] = {
        {"password from /dev/zero", "--password-file", "/dev/zero",
         "cannot read the password file /dev/zero: not a regular file"},
        {"password from /dev/urandom", "--password-file", "/dev/urandom",
         "cannot read the password file /dev/urandom: not a regular file"},
        {"password from a FIFO", "--password-file", "@fifo", "cannot read the password file @fifo: not a regular file"},
        {"password a first line too long", "--password-file", "@long",
         "cannot read the password file @long: its first line is over 4096 bytes"},
        {"size table /dev/zero", "--size-table", "/dev/zero",
         "can't read the size table /dev/zero: not a regular file"},
        {"size table /dev/urandom", "--size-table", "/dev/urandom",
         "can't read the size table /dev/urandom: not a regular file"},
        {"size table a FIFO", "--size-table", "@fifo", "can't read the size table @fifo: not a regular file"},
    };
    Folder folder;
    writePdf(folder.pdf("plan.pdf"), encrypted("secret"));
    // Opening a FIFO for reading blocks until someone opens it for writing, and nothing here does,
    // so the program must look at the kind of file before it opens it in the ordinary way.
    ASSERT_EQ(mkfifo(folder.pdf("fifo").c_str(), 0600), 0);
    // 5000 bytes are over the limit of 4096. The right password stands on the second line, so a
    // program that skipped the long line and read on would split the file and be noticed.
    writeFileBytes(folder.pdf("long"), std::string(5000, 'x') + "\nsecret\n");
    for (const Case& c : cases) {
        // timeout passes on the program's own exit code when it ends in time; after a kill it
        // reports another code, so a hang fails the check for 2 instead of blocking the tests.
        std::vector<std::string> argv{"/usr/bin/timeout", "-s", "KILL", "60"};
        for (const std::string& argument : folder.command({"--quiet", c.option, c.file, "@plan.pdf"}))
            argv.push_back(argument);
        ProgramOptions options;
        options.workingFolder = folder.dir.path();
        ProgramResult result = runProgram(argv, options);
        std::string problem = std::regex_replace(c.problem, std::regex("@"), folder.dir.path() + "/");
        EXPECT_EQ(result.exitCode, 2) << c.name << ": " << result.err;
        // Only the first line is compared, up to and including its line end. If stderr holds no
        // line end, find gives npos, npos + 1 wraps to 0, and the empty piece fails the
        // comparison.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "tobrinel: " + problem + "\n") << c.name;
    }
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"fifo", "long", "plan.pdf"})) << "nothing split";
    // A first line within the limit opens the file, however long the rest.
    writeFileBytes(folder.pdf("long"), "secret\n" + std::string(1 << 20, 'x'));
    ProgramResult opened = folder.run({"--quiet", "--password-file", "@long", "@plan.pdf"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
}

// Every file the run left in the folder, by name, with its bytes; the
// folder's path in a report stands as "@".
std::map<std::string, std::string> leftIn(const Folder& folder)
{
    // Keyed by name, so comparing two such maps compares the set of files and their contents in
    // one step. The folder's path must go, because two runs in different folders write different
    // paths into their reports.
    std::map<std::string, std::string> left;
    for (const std::string& name : folder.files())
        left[name] = std::regex_replace(readFileBytes(folder.pdf(name)), std::regex(folder.dir.path()), "@");
    return left;
}

// stderr with the folder's path as "@" and the seconds a split took as "T".
std::string plainErr(const Folder& folder, const std::string& err)
{
    std::string text = std::regex_replace(err, std::regex(folder.dir.path()), "@");
    // "split @/a.pdf: 2 outputs, 2 pages, 0.3 s" becomes "split @/a.pdf: 2 outputs, 2 pages, T".
    // The pattern needs a real line end after the "s", so a time inside a quoted file name, where
    // the line end is shown as \n, stays as it is.
    return std::regex_replace(text, std::regex("[0-9]+\\.[0-9] s\n"), "T\n");
}

TEST(CommandUse, JobsSplitAsOneAtATimeDoesWithLinesInTheSameOrder)
{
    // Two folders with the same sources, one for each run: in a shared folder the second run would
    // meet the outputs of the first.
    Folder one;
    Folder two;
    // The files are chosen to finish out of order and in different ways: b.pdf is far longer than
    // those after it, c.pdf cannot be split, and d.pdf draws a note. With two jobs the later files
    // can be done before b.pdf, yet their lines must wait for it.
    for (const Folder* folder : {&one, &two}) {
        PdfRecipe marked = pagesOf({a4, letter, a3, a4, letter});
        marked.outline = {{"First", 1, {}}, {"Third", 3, {}}};
        writePdf(folder->pdf("a.pdf"), marked);
        writePdf(folder->pdf("b.pdf"), pagesOf(std::vector<PageSize>(300, a3)));
        writeDamagedPdf(folder->pdf("c.pdf"));
        PdfRecipe noBox = pagesOf({a4, letter});
        noBox.rawBoxes = {{2, ""}};
        writePdf(folder->pdf("d.pdf"), noBox);
        writePdf(folder->pdf("e.pdf"), pagesOf({letter}));
    }
    const std::vector<std::string> files{"-b", "@a.pdf", "@b.pdf", "@c.pdf", "@d.pdf", "@e.pdf"};
    std::vector<std::string> withJobs{"-j", "2"};
    withJobs.insert(withJobs.end(), files.begin(), files.end());
    ProgramResult alone = one.run(files);
    ProgramResult together = two.run(withJobs);
    // One bad file makes the exit code 1, but the files after it are still split, as the count
    // below shows.
    EXPECT_EQ(alone.exitCode, 1) << "c.pdf is damaged: " << alone.err;
    EXPECT_EQ(together.exitCode, alone.exitCode) << together.err;
    // For this to hold, neither the PDFs nor the reports may carry anything that differs from run
    // to run, such as a time or a random identifier.
    EXPECT_EQ(leftIn(two), leftIn(one)) << "the same outputs, byte for byte";
    // The five sources come first. Then a.pdf has three sizes and a report, 4; b.pdf one size and
    // a report, 2; c.pdf nothing; d.pdf two sizes and a report, 3; e.pdf one size and a report, 2.
    // That makes 16.
    EXPECT_EQ(leftIn(one).size(), 5u + 4 + 2 + 0 + 3 + 2) << "sources, then each one's outputs and report";
    EXPECT_EQ(plainErr(two, together.err), plainErr(one, alone.err));
    EXPECT_NE(alone.err.find(one.pdf("e.pdf") + ": Done!, Do you wish to open report now ? no\n"), std::string::npos)
        << "the question names its file: " << alone.err;
}

TEST(CommandUse, JobsOnATerminalShowHowManyFilesAreDone)
{
    Folder folder;
    writePdf(folder.pdf("a.pdf"), pagesOf({a4, letter}));
    writePdf(folder.pdf("b.pdf"), pagesOf({a3}));
    PseudoTerminal terminal(folder.dir.path(), folder.command({"-j", "2", "@a.pdf", "@b.pdf"}));
    // With as many jobs as files both are handed out at once, so the first progress line counts 2
    // being split.
    ASSERT_TRUE(terminal.waitFor("0 of 2 files done, 2 being split")) << terminal.output();
    // "\r" returns to the start of the line and "\033[K" clears it to its end. Without them the
    // file's lines would be written over the progress line, and remains of it would show behind
    // them.
    ASSERT_TRUE(terminal.waitFor("\r\033[K" + folder.pdf("a.pdf") + ": Done!"))
        << "the line taken away before a file's lines";
    ASSERT_TRUE(terminal.waitFor("split " + folder.pdf("a.pdf") + ": 2 outputs"));
    ASSERT_TRUE(terminal.waitFor("split " + folder.pdf("b.pdf") + ": 1 output"));
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.output();
}

// The processes whose parent is `parent`, by their ids.
std::vector<pid_t> childrenOf(pid_t parent)
{
    // Reads the parent from /proc, so this works on Linux only. Processes may come and go during
    // the walk; one whose stat no longer holds a name in parentheses is passed over.
    std::vector<pid_t> children;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat = readFileBytes(entry.path().string() + "/stat");
        // The name stands in parentheses and may itself hold spaces or ")", so the last ")" is the
        // one that ends it. In "12 (a) b) S 7 ..." the state S is two places after it and the
        // parent's id, 7, begins four places after it.
        size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        // After the name: the state, then the parent's id.
        if (std::stol(stat.substr(nameEnd + 4)) == parent)
            children.push_back(std::stoi(name));
    }
    return children;
}

// Gone, or a zombie that nobody reaps: it runs no more.
bool ended(pid_t process)
{
    // Relies on readFileBytes giving no ")" for a process that is gone. The zombie case matters
    // because workers whose parent was killed are handed to another process, which may not collect
    // them.
    std::string stat = readFileBytes("/proc/" + std::to_string(process) + "/stat");
    size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.compare(nameEnd + 2, 1, "Z") == 0;
}

// The names in the folder but the temporary files of saves in progress
// (hidden ones, and the report's "*.tmp").
std::vector<std::string> finishedFiles(const Folder& folder, std::vector<std::string>* temporary)
{
    // Names are appended to temporary without clearing it, so callers clear it before they ask
    // again; nullptr means that they do not care for those names.
    std::vector<std::string> finished;
    for (const std::string& name : folder.files()) {
        // The length is tested first because size() - 4 would wrap around for a shorter name and
        // compare would throw.
        bool pending = name[0] == '.' || (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
        if (!pending)
            finished.push_back(name);
        else if (temporary != nullptr)
            temporary->push_back(name);
    }
    return finished;
}

// A killed command can no longer tell what its workers did: they end with
// it, taking their temporary files along, and put no output in place.
TEST(CommandUse, JobsEndWithTheCommandKilled)
{
    // Each source has 8000 pages, 4000 of a4 and then 4000 of letter. Five sources for four
    // workers mean that one is still waiting when the others are busy.
    Folder folder;
    std::vector<PageSize> pages(4000, a4);
    pages.resize(8000, letter);
    const std::vector<std::string> sources{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"};
    for (const std::string& name : sources)
        writePdf(folder.pdf(name), pagesOf(pages));
    ProgramOptions options;
    options.workingFolder = folder.dir.path();
    // libqpdf's writer, several times slower, keeps all four at work when the kill comes.
    options.environment = {"TOBRINEL_WRITER=libqpdf"};
    StartedProgram program(folder.command({"-j", "4", "@a.pdf", "@b.pdf", "@c.pdf", "@d.pdf", "@e.pdf"}), options);
    // Killed once a worker's first save has begun.
    std::vector<pid_t> workers;
    std::vector<std::string> temporary;
    // Looks every 10 ms, at most 3000 times, which makes the 30 s named in the message. The
    // workers are listed in each round because it must be done while the command lives: after the
    // kill they have another parent and childrenOf would not find them.
    for (int waited = 0; waited < 3000 && temporary.empty(); ++waited) {
        usleep(10000);
        workers = childrenOf(program.id());
        temporary.clear();
        finishedFiles(folder, &temporary);
    }
    ASSERT_FALSE(temporary.empty()) << "no save began in 30 s";
    ASSERT_EQ(workers.size(), 4u);
    // SIGKILL cannot be caught, so the command has no chance to stop its workers or clear up; they
    // must notice its end by themselves.
    program.signal(SIGKILL);
    program.wait();
    // Listed after the command is gone but perhaps before its workers are. Whatever is finished by
    // now is accepted, and anything that appears later fails the comparison below.
    std::vector<std::string> atTheKill = finishedFiles(folder, nullptr);
    for (int waited = 0; waited < 3000 && !std::all_of(workers.begin(), workers.end(), ended); ++waited)
        usleep(10000);
    EXPECT_TRUE(std::all_of(workers.begin(), workers.end(), ended)) << "the workers ran on for 30 s";
    // Still holds the names seen before the kill, and finishedFiles only appends. The next line
    // fills it anew, so the check for leftovers must come after it.
    temporary.clear();
    EXPECT_EQ(finishedFiles(folder, &temporary), atTheKill) << "an output put in place after the kill";
    EXPECT_EQ(temporary, std::vector<std::string>{}) << "temporary files left";
    // Under load a worker may have landed a file before a save was seen, but
    // not all of them: the kill came while work was left.
    size_t reports = std::count_if(atTheKill.begin(), atTheKill.end(), [](const std::string& name) {
        // "_split_report.txt" is 17 characters long. A source that was split has one report, so
        // counting reports counts the sources that are done.
        return name.size() > 17 && name.compare(name.size() - 17, 17, "_split_report.txt") == 0;
    });
    EXPECT_LT(reports, sources.size()) << "every file was split before the kill";
}

TEST(CommandUse, QuietSaysNothingForAFileSplitWithoutANote)
{
    Folder folder;
    writePdf(folder.pdf("a.pdf"), pagesOf({a4, letter}));
    PdfRecipe noBox = pagesOf({a4, letter});
    noBox.rawBoxes = {{2, ""}};
    writePdf(folder.pdf("b.pdf"), noBox);
    // "-j 0" means one job per core. The "Done!" and "split" lines are gone for both files, but
    // the note on b.pdf stays, since it tells that a size was not taken as given; a note does not
    // change the exit code.
    ProgramResult result = folder.run({"--quiet", "-j", "0", "@a.pdf", "@b.pdf"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, folder.pdf("b.pdf") +
                              ": Page 2 has no usable media box; measured as 8.50x11.00, the size readers show\n");
}

// Names holding bytes that a terminal acts on are shown in bash's $'...'
// quoting wherever the command prints them (notes, skips, refusals, the
// answered question, the log line, the census, the progress line); the report
// holds the real name. A name with CR LF could not be a line of its report.
TEST(CommandUse, NamesThatHoldControlBytesAreShownQuoted)
{
    Folder folder;
    const std::string titled = "x\033]0;owned\a";   // sets the terminal's title
    const std::string forged = "y\nsplit z.pdf: 9 outputs, 9 pages, 0.1 s\nw";
    // The closing quote is missing on purpose: the quotes go around the whole path, so each
    // expected text adds its own ending, such as ".pdf'" or "_split_report.txt'".
    const std::string shownTitled = "$'@/x\\033]0;owned\\a";
    const std::string shownForged = "$'@/y\\nsplit z.pdf: 9 outputs, 9 pages, 0.1 s\\nw";
    PdfRecipe noBox = pagesOf({a4, letter});
    noBox.rawBoxes = {{2, ""}};
    writePdf(folder.pdf(titled + ".pdf"), noBox);
    writePdf(folder.pdf(forged + ".pdf"), pagesOf({a4}));
    writePdf(folder.pdf("v\r\n.pdf"), pagesOf({a4}));
    // The viewer's own note names it within its text.
    writeFileBytes(folder.pdf("u\nsplit q.pdf"), "%PDF-1.4\nnot a PDF\n");
    // The third argument is the first file again, spelled with "./". It must be recognised as the
    // same file, and the skip line shows both paths without the "./".
    ProgramResult result = folder.run(
        {"@" + titled + ".pdf", "@" + forged + ".pdf", "@./" + titled + ".pdf", "@v\r\n.pdf", "@u\nsplit q.pdf"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Skips and refusals come first, before any file is split; then each file's lines follow in
    // the order of the arguments. Were the second name printed raw, its middle part would stand as
    // a "split z.pdf" line of its own.
    EXPECT_EQ(plainErr(folder, result.err),
              "Skipping " + shownTitled + ".pdf': it is the same file as " + shownTitled + ".pdf', named before it\n" +
                  "Not splitting $'@/v\\r\\n.pdf': its path holds a line end (CR LF), which its report cannot hold "
                  "in a line; rename it\n" +
                  shownTitled +
                  ".pdf': Page 2 has no usable media box; measured as 8.50x11.00, the size readers show\n" +
                  shownTitled + ".pdf': Done!, Do you wish to open report now ? no\n" +
                  "split " + shownTitled + ".pdf': 2 outputs, 2 pages, T\n" +
                  shownForged + ".pdf': Done!, Do you wish to open report now ? no\n" +
                  "split " + shownForged + ".pdf': 1 output, 1 page, T\n" +
                  "Cannot open $'@/u\\nsplit q.pdf': file is damaged\n");
    // The report's lines end in CR LF. Finding the path right before "\r\n" and the next heading
    // shows that the real bytes are there with no quotes around them.
    EXPECT_NE(readFileBytes(folder.pdf(titled + "_split_report.txt"))
                  .find("PDF Filename          : " + folder.pdf(titled + ".pdf") + "\r\n" + "Total Pages"),
              std::string::npos)
        << "the report holds the real name";
    EXPECT_FALSE(fileExists(folder.pdf("v\r\n_split_report.txt")));

    // Its own report read back: the next run skips the outputs as such.
    ProgramResult again = folder.run({"@" + titled + "_8.26x11.69.pdf"});
    // Telling an output from a source needs the report to be read back and the path in it to match
    // the real file, which a quoted name in the report would prevent.
    EXPECT_EQ(plainErr(folder, again.err), "Skipping " + shownTitled + "_8.26x11.69.pdf': it is an output of " +
                                               shownTitled + ".pdf', listed in " + shownTitled +
                                               "_split_report.txt'\n");
    ProgramResult listed = folder.run({"--list", "@u\nsplit q.pdf"});
    EXPECT_EQ(plainErr(folder, listed.err), "Cannot open $'@/u\\nsplit q.pdf': file is damaged\n") << "outside a split";
    // The census is written to stdout, unlike the messages checked above. It names the outputs a
    // split would make, and those names need quoting as well.
    ProgramResult census = folder.run({"--census", "@" + titled + ".pdf"});
    EXPECT_EQ(plainErr(folder, census.out), "Page sizes of " + shownTitled + ".pdf': 2 pages\n" +
                                                "\"8.26x11.69\" = 1 Pages -> " + shownTitled +
                                                "_8.26x11.69.pdf' (pages 1)\n" + "\"8.50x11.00\" = 1 Pages -> " +
                                                shownTitled + "_8.50x11.00.pdf' (pages 2)\n");
    PseudoTerminal terminal(folder.dir.path(), folder.command({"-i", "@" + titled + ".pdf"}));
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks")) << terminal.output();
    // Escape leaves the dialogs without splitting, which counts as exit code 1.
    terminal.type("\033");
    EXPECT_EQ(terminal.exitCode(), 1);
    // While reading, only the file's own name is shown, so the quotes open right before the "x"
    // and not before the folder.
    EXPECT_NE(terminal.output().find("Reading $'x\\033]0;owned\\a.pdf'"), std::string::npos) << terminal.output();
    EXPECT_EQ(terminal.output().find("\033]0;"), std::string::npos) << "the title was set";
}

// The lines of `err` that begin with `start`.
std::vector<std::string> linesStarting(const std::string& err, const std::string& start)
{
    // Lines come back without their line ends. rfind with position 0 can match only at the start
    // of the line, so a line that merely holds the text further on is not taken.
    std::vector<std::string> found;
    std::istringstream said(err);
    for (std::string line; std::getline(said, line);)
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    return found;
}

// A second run over every PDF of a folder names all the outputs of the first:
// one line tells how many were skipped and where, one alone is named with its
// source and report, and --quiet tells none of them.
TEST(CommandUse, EarlierOutputsAreToldInOneLine)
{
    Folder folder;
    writePdf(folder.pdf("a.pdf"), pagesOf({a4, letter}));
    writePdf(folder.pdf("b.pdf"), pagesOf({a4, letter, a3}));
    ASSERT_EQ(folder.run({"--quiet", "@a.pdf", "@b.pdf"}).exitCode, 0);
    std::vector<std::string> everyPdf;
    for (const std::string& name : folder.files())
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf")
            everyPdf.push_back("@" + name);
    // Two sources, two outputs of a.pdf and three of b.pdf: 7 names, of which the 5 outputs must
    // be skipped in the next run.
    ASSERT_EQ(everyPdf.size(), 7u);

    ProgramResult again = folder.run(everyPdf);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(linesStarting(again.err, "Skipping"),
              std::vector<std::string>{"Skipping 5 earlier outputs of 2 sources in " + folder.dir.path() +
                                       ", listed in the reports beside their sources"})
        << again.err;
    EXPECT_EQ(linesStarting(again.err, "split ").size(), 2u) << "both sources are split again: " << again.err;

    // With a single earlier output there is nothing to sum up, so the line names the output, its
    // source and the report.
    ProgramResult one = folder.run({"@a.pdf", "@a_8.50x11.00.pdf"});
    EXPECT_EQ(linesStarting(one.err, "Skipping"),
              std::vector<std::string>{"Skipping " + folder.pdf("a_8.50x11.00.pdf") + ": it is an output of " +
                                       folder.pdf("a.pdf") + ", listed in " + folder.pdf("a_split_report.txt")})
        << one.err;

    // This changes the list for good, so the quiet run has to be the last one to use it.
    everyPdf.insert(everyPdf.begin(), "--quiet");
    ProgramResult quiet = folder.run(everyPdf);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// Long enough to split that a person would wonder whether anything happens.
PdfRecipe longPlan(int pageCount)
{
    // The sizes take turns, a4 on odd pages and letter on even ones, so both outputs gain pages
    // until the very end of the split.
    std::vector<PageSize> pages;
    for (int page = 0; page < pageCount; ++page)
        pages.push_back(page % 2 == 0 ? a4 : letter);
    return pagesOf(pages);
}

TEST(CommandUse, ATerminalShowsTheShareReadWhileTheFileOpens)
{
    // How one way of opening a long file goes on, and how to stop it there. An exit code of -1
    // stands for a program ended by a signal.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* next;   // what follows the opening
        const char* keys;   // typed then
        int exitCode;
    };
    // "\x03" is what Ctrl-C sends and ends the split by a signal; "\033" is Escape, which closes
    // the dialogs with exit code 1. Both stop the run early, so the long file need not be split to
    // its end.
    const Case cases[] = {
        {"the progress line", {"@plan.pdf"}, "Extracting page:", "\x03", -1},
        {"the dialogs", {"-i", "@plan.pdf"}, "[ ] Keep bookmarks", "\033", 1},
    };
    Folder folder;
    // Long enough to open that the share shows on a fast machine too: read
    // the slow way, by libqpdf's walk of every page, as a file whose page
    // tree our own reading turns down would be.
    writePdf(folder.pdf("plan.pdf"), longPlan(100000));
    for (const Case& c : cases) {
        // The variable is set through env because the terminal is given only a folder and a
        // command. env then turns into the program itself, so the exit code and the signal are the
        // program's own.
        std::vector<std::string> command{"/usr/bin/env", "TOBRINEL_WRITER=libqpdf"};
        for (const std::string& argument : folder.command(c.arguments))
            command.push_back(argument);
        PseudoTerminal terminal(folder.dir.path(), command);
        ASSERT_TRUE(terminal.waitFor(c.next)) << c.name << ": " << terminal.output();
        // Cut off where the next stage begins, so that percentages drawn while pages are extracted
        // are not taken for the share read.
        std::string opening = terminal.output().substr(0, terminal.output().find(c.next));
        // A loaded machine may draw 0% first: the share must grow past it.
        const std::regex reading(R"(\[[#-]+\] +([0-9]+)%  Reading plan\.pdf)");
        // -1 means that no share was seen at all, which the two checks below keep apart from a
        // share stuck at 0%. A line such as "[##----]  12%  Reading plan.pdf" yields 12.
        int largest = -1;
        for (auto shown = std::sregex_iterator(opening.begin(), opening.end(), reading); shown != std::sregex_iterator(); ++shown)
            largest = std::max(largest, std::stoi((*shown)[1]));
        ASSERT_GE(largest, 0) << c.name << ": the share read, before the pages: " << opening;
        EXPECT_GT(largest, 0) << c.name << ": " << opening;
        terminal.type(c.keys);
        EXPECT_EQ(terminal.exitCode(), c.exitCode) << c.name << ": " << terminal.output();
    }
}

TEST(CommandUse, CtrlCInTheDialogsStopsTheSplit)
{
    Folder folder;
    // Long enough that the split is still running when Ctrl-C arrives; a shorter file might be
    // finished first and leave its outputs.
    writePdf(folder.pdf("plan.pdf"), longPlan(30000));
    PseudoTerminal terminal(folder.dir.path(), folder.command({"-i", "@plan.pdf"}));
    // Taken before the wait for the dialogs, which read single keys and so change the terminal's
    // modes; this is the state to be restored.
    termios before = terminal.modes();
    ASSERT_TRUE(terminal.waitFor("[ ] Keep bookmarks"));
    terminal.type("\t\t ");   // "Split"
    ASSERT_TRUE(terminal.waitFor("Extracting page:"));
    terminal.type("\x03");
    EXPECT_EQ(terminal.exitCode(), -1) << terminal.output();
    // The program must die of the signal and not merely exit with 130. A shell makes 130 out of
    // it, 128 + 2, and can then tell that the user interrupted the program.
    EXPECT_EQ(terminal.endingSignal(), SIGINT) << "ended as Ctrl-C ends a program: 130 in the shell";
    EXPECT_EQ(folder.files(), std::vector<std::string>{"plan.pdf"}) << "no output, no temporary file";
    termios after = terminal.modes();
    // Only the flags that a user would miss at once are compared: echo, line input, and keys that
    // send signals.
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), before.c_lflag & (ECHO | ICANON | ISIG)) << "terminal restored";
    const std::string& screen = terminal.output();
    // Looks for "show cursor" after the last "hide cursor". If the cursor was never hidden, rfind
    // gives npos and the search from there finds nothing, so the check fails in that case too.
    EXPECT_NE(screen.find("\033[?25h", screen.rfind("\033[?25l")), std::string::npos) << "the cursor shown again";
}

}  // namespace
