// Tobrinel as it is installed: `cmake --install` into a prefix of the test's
// own and the program run through its bin/ link, the Debian package (its
// contents, Debian's checkers, installing, upgrading and purging it), the
// user's own size table, the manual page, and the bash completion.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string sourceDir = TOBRINEL_SOURCE_DIR;

// The program of that name on PATH, or "" when there is none.
std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// The run-time search paths of an ELF file, as `readelf -d` shows them.
std::vector<std::string> runPaths(const std::string& readelf, const fs::path& file)
{
    ProgramResult result = runProgram({readelf, "-d", file.string()});
    std::vector<std::string> paths;
    std::regex entry(R"(\((RUNPATH|RPATH)\).*\[(.*)\])");
    for (const std::string& line : lines(result.out)) {
        std::smatch match;
        if (std::regex_search(line, match, entry))
            paths.push_back(match[2]);
    }
    return paths;
}

TEST(Install, InstalledProgramSplitsTheSampleThroughItsLink)
{
    TempDir dir;
    fs::path prefix = dir.file("prefix");
    ProgramResult install = runProgram({TOBRINEL_CMAKE, "--install", TOBRINEL_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    const char* installed[] = {"lib/tobrinel/tobrinel", "lib/tobrinel/libtobrinel_winapi.so",
                               "lib/tobrinel/Plug_ins/Tobrinel.api", "etc/tobrinel/Tobrinel.ini",
                               "share/man/man1/tobrinel.1.gz", "share/doc/tobrinel/README.md",
                               "share/doc/tobrinel/copyright", "share/bash-completion/completions/tobrinel"};
    for (const char* file : installed)
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // Links that stay relative, so that the tree works under any prefix.
    const std::pair<const char*, const char*> links[] = {
        {"bin/tobrinel", "../lib/tobrinel/tobrinel"},
        {"lib/tobrinel/Plug_ins/Tobrinel.ini", "../../../etc/tobrinel/Tobrinel.ini"}};
    for (const auto& [link, target] : links) {
        ASSERT_TRUE(fs::is_symlink(prefix / link)) << link;
        EXPECT_EQ(fs::read_symlink(prefix / link), target) << link;
    }

    // Nothing installed may look into the build for what it loads.
    std::string readelf = findProgram("readelf");
    if (!readelf.empty()) {
        for (const char* file : {"lib/tobrinel/tobrinel", "lib/tobrinel/Plug_ins/Tobrinel.api"}) {
            std::vector<std::string> paths = runPaths(readelf, prefix / file);
            EXPECT_FALSE(paths.empty()) << file;
            for (const std::string& path : paths)
                EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << file << " searches " << path;
        }
    }

    // From a working folder of its own, the sample named by a relative path.
    fs::create_directories(dir.file("work/in"));
    fs::copy_file(sourceDir + "/samples/mixed-sizes.pdf", dir.file("work/in/mixed-sizes.pdf"));
    ProgramOptions inWork;
    inWork.workingFolder = dir.file("work");
    std::string link = (prefix / "bin/tobrinel").string();
    // The table in etc/, edited, is the one the plug-in reads: a class of the
    // user's own before the shipped ones.
    fs::path table = prefix / "etc/tobrinel/Tobrinel.ini";
    writeFileBytes(table.string(), "SIZE;Panorama;170;180;345;360\n" + readFileBytes(table.string()));
    ProgramResult split = runProgram({link, "--quiet", "in/mixed-sizes.pdf"}, inWork);
    ASSERT_EQ(split.exitCode, 0) << split.err;
    const std::pair<const char*, int> outputs[] = {{"A1_landscape", 1}, {"A3_landscape", 2}, {"A4", 3},
                                                  {"Letter", 1}, {"Panorama", 1}};
    for (const auto& [label, pages] : outputs) {
        std::string output = dir.file(std::string("work/in/mixed-sizes_") + label + ".pdf");
        EXPECT_EQ(readPdf(output).markers.size(), static_cast<size_t>(pages)) << output;
    }
    std::string report = readFileBytes(dir.file("work/in/mixed-sizes_split_report.txt"));
    EXPECT_NE(report.find("PDF Filename          : " + dir.file("work/in/mixed-sizes.pdf") + "\r\n"), std::string::npos)
        << report;

    ProgramResult version = runProgram({link, "--version"}, inWork);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("tobrinel ") + TOBRINEL_VERSION_NUMBER + "\n");
}

// The maintainer the package names: the build's, or the test's own when the
// build names none.
std::string packageMaintainer()
{
    std::string configured = TOBRINEL_PACKAGE_MAINTAINER;
    return configured.empty() ? "Tobrinel Test Packager <packager@tobrinel.org>" : configured;
}

// Runs `cpack -G DEB` into folder, with `extra` arguments; the package's path
// is "" when none was made.
std::string makeDebianPackage(const std::string& folder, const std::vector<std::string>& extra,
                              ProgramResult& pack)
{
    std::vector<std::string> command = {TOBRINEL_CPACK, "-G", "DEB", "--config",
                                        std::string(TOBRINEL_BUILD_DIR) + "/CPackConfig.cmake", "-B", folder};
    command.insert(command.end(), extra.begin(), extra.end());
    pack = runProgram(command);
    for (const std::string& name : listFolder(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
            return folder + "/" + name;
    }
    return "";
}

// What the package holds, one "./path" entry (with " -> target" for a link) each.
std::set<std::string> packageEntries(const std::string& dpkgDeb, const std::string& deb)
{
    ProgramResult contents = runProgram({dpkgDeb, "-c", deb});
    EXPECT_EQ(contents.exitCode, 0) << contents.err;
    std::set<std::string> entries;
    for (const std::string& line : lines(contents.out)) {
        std::string::size_type at = line.find("./");
        if (at != std::string::npos)
            entries.insert(line.substr(at));
    }
    return entries;
}

// A package is made only when whoever builds it names its maintainer; the
// package then holds the installed tree in Debian's layout, its control data
// reads as apt shows it, and Debian's own checkers find nothing wrong.
TEST(Install, DebianPackage)
{
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) {
        if (findProgram(tool).empty())
            GTEST_SKIP() << tool << " is missing (apt-get install dpkg-dev file): the package cannot be made";
    }
    std::string dpkgDeb = findProgram("dpkg-deb");
    TempDir dir;
    ProgramResult pack;
    if (std::string(TOBRINEL_PACKAGE_MAINTAINER).empty()) {
        EXPECT_EQ(makeDebianPackage(dir.file("unnamed"), {}, pack), "");
        EXPECT_NE(pack.exitCode, 0);
        // CMake wraps the message's lines where it likes.
        for (const char* words : {"maintainer is unset", "-DTOBRINEL_PACKAGE_MAINTAINER="})
            EXPECT_NE((pack.out + pack.err).find(words), std::string::npos) << pack.out << pack.err;
    }
    std::string deb = makeDebianPackage(dir.file("named"), {"-D", "CPACK_DEBIAN_PACKAGE_MAINTAINER=" +
                                                            packageMaintainer()}, pack);
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    ASSERT_NE(deb, "") << pack.out;
    EXPECT_EQ(fs::path(deb).filename(), std::string("tobrinel_") + TOBRINEL_VERSION_NUMBER + "_amd64.deb");

    std::set<std::string> entries = packageEntries(dpkgDeb, deb);
    const char* expected[] = {"./usr/bin/tobrinel -> ../lib/tobrinel/tobrinel",
                              "./usr/lib/tobrinel/tobrinel",
                              "./usr/lib/tobrinel/libtobrinel_winapi.so",
                              "./usr/lib/tobrinel/Plug_ins/Tobrinel.api",
                              "./usr/lib/tobrinel/Plug_ins/Tobrinel.ini -> /etc/tobrinel/Tobrinel.ini",
                              "./etc/tobrinel/Tobrinel.ini",
                              "./usr/share/man/man1/tobrinel.1.gz",
                              "./usr/share/doc/tobrinel/README.md",
                              "./usr/share/doc/tobrinel/copyright",
                              "./usr/share/doc/tobrinel/changelog.gz",
                              "./usr/share/bash-completion/completions/tobrinel",
                              "./usr/share/lintian/overrides/tobrinel"};
    for (const char* entry : expected)
        EXPECT_EQ(entries.count(entry), 1u) << entry << " is not in the package";
    const char* desktopEntries[] = {"./usr/bin/tobrinel-window -> ../lib/tobrinel/tobrinel-window",
                                    "./usr/lib/tobrinel/tobrinel-window",
                                    "./usr/share/man/man1/tobrinel-window.1.gz -> tobrinel.1.gz",
                                    "./usr/share/applications/tobrinel.desktop",
                                    "./usr/share/icons/hicolor/scalable/apps/tobrinel.svg",
                                    "./usr/share/kio/servicemenus/tobrinel-split.desktop"};
    for (const char* entry : desktopEntries)
        EXPECT_EQ(entries.count(entry), TOBRINEL_BUILDS_WINDOW ? 1u : 0u) << entry;

    // The size table is a conffile, and nothing runs at install or removal.
    TempDir control;
    ASSERT_EQ(runProgram({dpkgDeb, "--control", deb, control.path()}).exitCode, 0);
    EXPECT_EQ(listFolder(control.path()), (std::vector<std::string>{"conffiles", "control", "md5sums"}));
    EXPECT_EQ(readFileBytes(control.file("conffiles")), "/etc/tobrinel/Tobrinel.ini\n");

    // What apt-get must bring along on a machine that has none of it.
    ProgramResult depends = runProgram({dpkgDeb, "-f", deb, "Depends"});
    std::vector<std::string> packages = {"libqpdf", "libstdc++"};
    if (TOBRINEL_LINKS_TCMALLOC)
        packages.push_back("libtcmalloc-minimal");
    for (const std::string& package : packages)
        EXPECT_NE(depends.out.find(package), std::string::npos) << "Depends: " << depends.out;
    EXPECT_EQ(runProgram({dpkgDeb, "-f", deb, "Maintainer"}).out, packageMaintainer() + "\n");
    EXPECT_EQ(readFileBytes(control.file("control")).find("Homepage:"), std::string::npos) << "there is none";
    // A synopsis, then one paragraph of lines indented by one blank (more would be preformatted).
    std::vector<std::string> description = lines(runProgram({dpkgDeb, "-f", deb, "Description"}).out);
    ASSERT_GE(description.size(), 2u);
    EXPECT_EQ(description[0], "split a PDF into one PDF per page size");
    for (std::size_t i = 1; i < description.size(); ++i)
        EXPECT_TRUE(description[i].size() > 2 && description[i][0] == ' ' && description[i][1] != ' ' &&
                    description[i] != " .")
            << "line " << i << ": \"" << description[i] << "\"";
    // The changelog's latest entry is this version's, by the maintainer.
    TempDir tree;
    ASSERT_EQ(runProgram({dpkgDeb, "-x", deb, tree.path()}).exitCode, 0);
    ProgramResult changelog = runProgram({findProgram("gzip"), "-dc", tree.file("usr/share/doc/tobrinel/changelog.gz")});
    EXPECT_EQ(changelog.out.rfind(std::string("tobrinel (") + TOBRINEL_VERSION_NUMBER + ") ", 0), 0u)
        << changelog.out;
    EXPECT_NE(changelog.out.find("\n -- " + packageMaintainer() + "  "), std::string::npos) << changelog.out;

    // The desktop entry is one that desktops read ("Open With Tobrinel" for PDFs).
    std::string validate = findProgram("desktop-file-validate");
    if (!TOBRINEL_BUILDS_WINDOW) {
        std::cout << "this build has no window: the package has no desktop entry to check\n";
    } else if (validate.empty()) {
        std::cout << "desktop-file-validate is missing (apt-get install desktop-file-utils): the desktop entry is not checked\n";
    } else {
        ProgramResult check = runProgram({validate, tree.file("usr/share/applications/tobrinel.desktop")});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out + check.err, "");
        EXPECT_NE(readFileBytes(tree.file("usr/share/applications/tobrinel.desktop")).find("\nMimeType=application/pdf;\n"),
                  std::string::npos);
    }

    std::string lintian = findProgram("lintian");
    if (lintian.empty()) {
        std::cout << "lintian is missing (apt-get install lintian): the package is not checked by it\n";
    } else {
        // Not a tag, pedantic ones included: what must stay as it is carries
        // an override. A build without hardening flags (the sanitizers') is
        // told so by lintian's hardening tags, which it is meant to earn.
        ProgramResult check = runProgram({lintian, "-I", "--pedantic", deb});
        for (const std::string& line : lines(check.out)) {
            bool unhardened = !TOBRINEL_HARDENED && std::regex_search(line, std::regex("^I: [^ ]+ hardening-"));
            EXPECT_FALSE(std::regex_search(line, std::regex("^[EWIPX]: ")) && !unhardened) << line;
        }
    }
    std::string hardeningCheck = findProgram("hardening-check");
    if (!TOBRINEL_HARDENED) {
        std::cout << "this build has no hardening flags (the sanitizer build, or no dpkg-buildflags): "
                     "its binaries are not checked by hardening-check\n";
    } else if (hardeningCheck.empty()) {
        std::cout << "hardening-check is missing (apt-get install devscripts): the binaries are not checked by it\n";
    } else {
        std::vector<std::string> binaries = {"usr/lib/tobrinel/tobrinel", "usr/lib/tobrinel/libtobrinel_winapi.so",
                                             "usr/lib/tobrinel/Plug_ins/Tobrinel.api"};
        if (TOBRINEL_BUILDS_WINDOW)
            binaries.push_back("usr/lib/tobrinel/tobrinel-window");
        for (const std::string& binary : binaries) {
            // Debian 12's C start files carry no control-flow marking, so no
            // program linked there can show it; the rest must all be there.
            ProgramResult check = runProgram({hardeningCheck, "--nocfprotection", tree.file(binary)});
            EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        }
    }
}

// Installed by dpkg into a root of the test's own: an edited size table
// survives a reinstall, and a purge leaves nothing behind.
TEST(Install, DebianPackageKeepsAnEditedSizeTableAndPurgesClean)
{
    std::string dpkg = findProgram("dpkg");
    if (dpkg.empty() || findProgram("dpkg-shlibdeps").empty() || findProgram("file").empty())
        GTEST_SKIP() << "dpkg, dpkg-shlibdeps or file is missing (apt-get install dpkg-dev file)";
    if (geteuid() != 0)
        GTEST_SKIP() << "dpkg installs files owned by root: run as root";
    TempDir dir;
    ProgramResult pack;
    std::string deb = makeDebianPackage(dir.file("deb"), {"-D", "CPACK_DEBIAN_PACKAGE_MAINTAINER=" +
                                                          packageMaintainer()}, pack);
    ASSERT_NE(deb, "") << pack.out << pack.err;
    fs::path root = dir.file("root");
    fs::path database = root / "var/lib/dpkg";
    fs::create_directories(database / "info");
    fs::create_directories(database / "updates");
    writeFileBytes((database / "status").string(), "");
    // The root holds none of the libraries the package depends on.
    std::vector<std::string> dpkgIn = {dpkg, "--root=" + root.string(), "--log=/dev/null", "--force-depends"};
    auto runDpkg = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), dpkgIn.begin(), dpkgIn.end());
        // dpkg looks for ldconfig and start-stop-daemon, which live in the sbin folders.
        ProgramResult result = runProgram(arguments, {{"PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"}, "", 0});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    };

    runDpkg({"--install", deb});
    fs::path table = root / "etc/tobrinel/Tobrinel.ini";
    ASSERT_TRUE(fs::is_regular_file(table));
    EXPECT_EQ(fs::read_symlink(root / "usr/lib/tobrinel/Plug_ins/Tobrinel.ini"), "/etc/tobrinel/Tobrinel.ini");
    std::string edited = "SIZE;Panorama;170;180;345;360\n" + readFileBytes(table.string());
    writeFileBytes(table.string(), edited);
    runDpkg({"--install", deb});
    EXPECT_EQ(readFileBytes(table.string()), edited);

    runDpkg({"--purge", "tobrinel"});
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        fs::path inRoot = fs::relative(entry.path(), root);
        if (*inRoot.begin() != "var" && !entry.is_directory())
            left.push_back(inRoot.string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    for (const char* folder : {"etc/tobrinel", "usr/lib/tobrinel", "usr/share/doc/tobrinel"})
        EXPECT_FALSE(fs::exists(root / folder)) << folder;
}

// --size-table FILE: the plug-in reads FILE in place of the table beside the
// program; a table that cannot be read stops the run before any file is split.
TEST(Install, SizeTableOfTheUsersOwn)
{
    TempDir dir;
    fs::copy_file(sourceDir + "/samples/mixed-sizes.pdf", dir.file("plan.pdf"));
    writeFileBytes(dir.file("mine.ini"), "SIZE;Everything;0;99999;0;99999\nSIZE;bad\n");
    ProgramOptions inDir;
    inDir.workingFolder = dir.path();
    ProgramResult split = runProgram({TOBRINEL_PROGRAM, "--quiet", "--size-table", "mine.ini", "plan.pdf"}, inDir);
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(listFolder(dir.path()),
              (std::vector<std::string>{"mine.ini", "plan.pdf", "plan_Everything.pdf", "plan_split_report.txt"}));
    EXPECT_EQ(readPdf(dir.file("plan_Everything.pdf")).markers.size(), 8u);

    struct RefusedCase {
        const char* name;
        std::vector<std::string> arguments;
        std::string err;
    };
    fs::create_directory(dir.file("folder"));
    const RefusedCase cases[] = {
        {"missing", {"--size-table", "none.ini", "plan.pdf"},
         "tobrinel: can't read the size table none.ini: No such file or directory\n"},
        {"a folder", {"--size-table", "folder", "plan.pdf"},
         "tobrinel: can't read the size table folder: Is a directory\n"},
        {"no file named", {"plan.pdf", "--size-table"}, "tobrinel: option '--size-table' needs a value\nTry 'tobrinel --help' for more information.\n"},
    };
    for (const RefusedCase& c : cases) {
        std::vector<std::string> argv = {TOBRINEL_PROGRAM, "--quiet"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ProgramResult refused = runProgram(argv, inDir);
        EXPECT_EQ(refused.exitCode, 2) << c.name;
        EXPECT_EQ(refused.err.substr(0, c.err.size()), c.err) << c.name;
    }
    EXPECT_EQ(listFolder(dir.path()).size(), 5u) << "a refused run wrote a file";
}

TEST(Install, ManualPageHasNoWarnings)
{
    std::string man = findProgram("man");
    if (man.empty())
        GTEST_SKIP() << "man is missing (apt-get install man-db): the manual page cannot be checked";
    ProgramResult result = runProgram({man, "--warnings", "-l", sourceDir + "/doc/tobrinel.1"}, {{"MANWIDTH=80"}, "", 0});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("EXIT STATUS"), std::string::npos);
}

// Every option of --help is in the manual page and in the completion.
TEST(Install, EveryOptionIsDocumentedAndCompleted)
{
    ProgramResult help = runProgram({TOBRINEL_PROGRAM, "--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::set<std::string> options;
    std::regex option(R"((^|[\s\[|])(--?[a-z][a-z-]*))");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
        options.insert((*it)[2]);
    ASSERT_GE(options.size(), 10u) << help.out;

    // Described: named as a word on a bold line (.B or .BR), as the tag of its paragraph.
    std::set<std::string> boldWords;
    for (const std::string& line : lines(readFileBytes(sourceDir + "/doc/tobrinel.1"))) {
        if (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0)
            continue;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            boldWords.insert(word);
    }
    std::string completion = readFileBytes(sourceDir + "/packaging/tobrinel.bash-completion");
    for (const std::string& name : options) {
        std::string roff = std::regex_replace(name, std::regex("-"), "\\-");
        EXPECT_EQ(boldWords.count(roff), 1u) << name << " is not described in the manual page";
        std::regex word("[\\s']" + std::regex_replace(name, std::regex("-"), "\\-") + "[\\s']");
        EXPECT_TRUE(std::regex_search(completion, word)) << name << " is not completed";
    }
}

const std::string bashCompletionScript = "/usr/share/bash-completion/bash_completion";

// Options complete from their first letters; file names to PDFs and folders
// by prefix and inside folders, to any file when no PDF matches, and after --
// to file names only; the size table to .ini files, also after
// --size-table=. With bash-completion's helpers and without them.
TEST(Install, BashCompletion)
{
    std::string bash = findProgram("bash");
    if (bash.empty())
        GTEST_SKIP() << "bash is missing";
    TempDir dir;
    for (const char* file : {"plan.pdf", "PLAN2.PDF", "notes.txt", "-weird.pdf", "mine.ini", "drawings/a3.pdf",
                             "drawings/list.txt"}) {
        fs::create_directories(fs::path(dir.file(file)).parent_path());
        writeFileBytes(dir.file(file), "");
    }
    struct CompletionCase {
        const char* line;   // what is typed before Tab
        std::vector<std::string> offered;
    };
    const CompletionCase cases[] = {
        {"tobrinel --cen", {"--census"}},
        {"tobrinel --j", {"--jobs", "--json"}},
        {"tobrinel --ver", {"--version"}},
        {"tobrinel ", {"-weird.pdf", "PLAN2.PDF", "drawings", "plan.pdf"}},
        {"tobrinel pl", {"plan.pdf"}},
        {"tobrinel no", {"notes.txt"}},
        {"tobrinel drawings/", {"drawings/a3.pdf"}},
        {"tobrinel -b -- -w", {"-weird.pdf"}},
        {"tobrinel --size-table m", {"mine.ini"}},
        {"tobrinel --password-file n", {"notes.txt"}},
        {"tobrinel --size-table=m", {"mine.ini"}},
        {"tobrinel --size-table=", {"drawings", "mine.ini"}},
        {"tobrinel --password-file=", {"-weird.pdf", "PLAN2.PDF", "drawings", "mine.ini", "notes.txt", "plan.pdf"}},
    };
    std::vector<std::string> helpers = {""};
    if (fs::exists(bashCompletionScript))
        helpers.push_back(bashCompletionScript);
    for (const std::string& helper : helpers) {
        for (const CompletionCase& row : cases) {
            std::string script = (helper.empty() ? "" : "source '" + helper + "'\n") +
                                 "source '" + sourceDir + "/packaging/tobrinel.bash-completion'\n"
                                 "COMP_LINE='" + row.line + "'; COMP_POINT=${#COMP_LINE}\n"
                                 // bash makes words of the = in --option=VALUE too.
                                 "read -ra COMP_WORDS <<<\"${COMP_LINE//=/ = }\"\n"
                                 "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                                 "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                 "_tobrinel\n"
                                 "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
            ProgramOptions inDir;
            inDir.workingFolder = dir.path();
            ProgramResult result = runProgram({bash, "-c", script}, inDir);
            EXPECT_EQ(lines(result.out), row.offered)
                << "typed \"" << row.line << "\" " << (helper.empty() ? "without" : "with") << " bash-completion: "
                << result.err;
        }
    }
}

// A bash at a terminal of tmux's: tobrinel ab<Tab> completes to the one PDF,
// --size-table=si<Tab> to the table beside a PDF of that name.
class InteractiveBash {
public:
    InteractiveBash(const std::string& tmux, const std::string& bash, const std::string& folder) : tmux(tmux)
    {
        std::string rc = scratch.file("bashrc");
        writeFileBytes(rc, "HISTFILE=/dev/null\nPS1='ready$ '\nsource '" + bashCompletionScript +
                               "'\nsource '" + sourceDir + "/packaging/tobrinel.bash-completion'\ncd '" + folder +
                               "'\n");
        run({"new-session", "-d", "-x", "200", "-y", "20", bash + " --noprofile --rcfile '" + rc + "' -i"});
        started = waitFor("ready$");
    }
    ~InteractiveBash() { run({"kill-server"}); }

    // The screen once it shows `text` (tmux drops the blanks that end a line),
    // or as it is after ten seconds.
    bool waitFor(const std::string& text)
    {
        for (int tries = 0; tries < 100; ++tries) {
            screen = run({"capture-pane", "-p"}).out;
            if (screen.find(text) != std::string::npos)
                return true;
            usleep(100 * 1000);
        }
        return false;
    }
    void type(const std::string& keys) { run({"send-keys", "-l", keys}); }
    void press(const std::string& key) { run({"send-keys", key}); }

    bool started = false;
    std::string screen;

private:
    ProgramResult run(std::vector<std::string> arguments)
    {
        // A server of its own, on a socket of its own, whatever tmux the test runs in.
        arguments.insert(arguments.begin(), {tmux, "-S", scratch.file("tmux.socket"), "-f", "/dev/null"});
        return runProgram(arguments, {{"TMUX="}, "", 0});
    }

    std::string tmux;
    TempDir scratch;
};

TEST(Install, TabCompletesAPdfInAnInteractiveBash)
{
    std::string tmux = findProgram("tmux");
    std::string bash = findProgram("bash");
    if (tmux.empty() || bash.empty())
        GTEST_SKIP() << "tmux or bash is missing (apt-get install tmux): no terminal to type at";
    if (!fs::exists(bashCompletionScript))
        GTEST_SKIP() << bashCompletionScript << " is missing (apt-get install bash-completion)";
    TempDir dir;
    for (const char* file : {"abc.pdf", "abd.txt", "sizes.ini", "sizes.pdf", "sub/plan.pdf"}) {
        fs::create_directories(fs::path(dir.file(file)).parent_path());
        writeFileBytes(dir.file(file), "");
    }
    InteractiveBash shell(tmux, bash, dir.path());
    ASSERT_TRUE(shell.started) << shell.screen;
    shell.type("tobrinel ab");
    shell.press("Tab");
    EXPECT_TRUE(shell.waitFor("tobrinel abc.pdf")) << shell.screen;
    shell.press("C-u");
    shell.type("tobrinel sub/");
    shell.press("Tab");
    EXPECT_TRUE(shell.waitFor("tobrinel sub/plan.pdf")) << shell.screen;
    // The =FILE forms that --help shows, as the terminal's bash splits them:
    // the size table is a .ini before a PDF, the password file any file.
    shell.press("C-u");
    shell.type("tobrinel --size-table=si");
    shell.press("Tab");
    EXPECT_TRUE(shell.waitFor("tobrinel --size-table=sizes.ini")) << shell.screen;
    shell.press("C-u");
    shell.type("tobrinel --password-file=ab");
    shell.press("Tab");
    shell.press("Tab");
    EXPECT_TRUE(shell.waitFor("abd.txt")) << shell.screen;
}

}  // namespace
