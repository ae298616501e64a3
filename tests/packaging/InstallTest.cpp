// Tobrinel as it is installed: `cmake --install` into a prefix of the test's
// own and the program run through its bin/ link, the Debian package's
// contents, the manual page, and the bash completion.
#include "PdfFixtures.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
                               "lib/tobrinel/Plug_ins/Tobrinel.api", "lib/tobrinel/Plug_ins/Tobrinel.ini",
                               "share/man/man1/tobrinel.1.gz", "share/doc/tobrinel/README.md",
                               "share/bash-completion/completions/tobrinel"};
    for (const char* file : installed)
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    ASSERT_TRUE(fs::is_symlink(prefix / "bin/tobrinel"));
    EXPECT_EQ(fs::read_symlink(prefix / "bin/tobrinel"), "../lib/tobrinel/tobrinel");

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
    ProgramResult split = runProgram({link, "--quiet", "in/mixed-sizes.pdf"}, inWork);
    ASSERT_EQ(split.exitCode, 0) << split.err;
    // The shipped size table names the classes.
    const std::pair<const char*, int> outputs[] = {{"A1_landscape", 1}, {"A3_landscape", 2}, {"A4", 3},
                                                  {"Letter", 1}, {"13.89x6.94", 1}};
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

TEST(Install, DebianPackageHoldsTheInstalledTree)
{
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) {
        if (findProgram(tool).empty())
            GTEST_SKIP() << tool << " is missing (apt-get install dpkg-dev file): the package cannot be made";
    }
    TempDir dir;
    ProgramResult pack = runProgram({TOBRINEL_CPACK, "-G", "DEB", "--config", std::string(TOBRINEL_BUILD_DIR) +
                                     "/CPackConfig.cmake", "-B", dir.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    std::string deb = dir.file(std::string("tobrinel_") + TOBRINEL_VERSION_NUMBER + "_amd64.deb");
    if (!fileExists(deb)) {
        std::vector<std::string> names = listFolder(dir.path());
        for (const std::string& name : names)
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
                deb = dir.file(name);
    }
    ASSERT_TRUE(fileExists(deb)) << pack.out;

    std::string dpkgDeb = findProgram("dpkg-deb");
    ProgramResult contents = runProgram({dpkgDeb, "-c", deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.err;
    std::set<std::string> entries;
    for (const std::string& line : lines(contents.out)) {
        std::string::size_type at = line.find("./");
        if (at != std::string::npos)
            entries.insert(line.substr(at));
    }
    const char* expected[] = {"./usr/bin/tobrinel -> ../lib/tobrinel/tobrinel",
                              "./usr/lib/tobrinel/tobrinel",
                              "./usr/lib/tobrinel/libtobrinel_winapi.so",
                              "./usr/lib/tobrinel/Plug_ins/Tobrinel.api",
                              "./usr/lib/tobrinel/Plug_ins/Tobrinel.ini",
                              "./usr/share/man/man1/tobrinel.1.gz",
                              "./usr/share/doc/tobrinel/README.md",
                              "./usr/share/bash-completion/completions/tobrinel"};
    for (const char* entry : expected)
        EXPECT_EQ(entries.count(entry), 1u) << entry << " is not in the package:\n" << contents.out;

    // What apt-get must bring along on a machine that has none of it.
    ProgramResult depends = runProgram({dpkgDeb, "-f", deb, "Depends"});
    std::vector<std::string> packages = {"libqpdf", "libstdc++"};
    if (TOBRINEL_LINKS_TCMALLOC)
        packages.push_back("libtcmalloc-minimal");
    for (const std::string& package : packages)
        EXPECT_NE(depends.out.find(package), std::string::npos) << "Depends: " << depends.out;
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

// Options complete from their first letters; file names to PDFs and folders.
TEST(Install, BashCompletion)
{
    std::string bash = findProgram("bash");
    if (bash.empty())
        GTEST_SKIP() << "bash is missing";
    TempDir dir;
    writeFileBytes(dir.file("plan.pdf"), "");
    writeFileBytes(dir.file("PLAN2.PDF"), "");
    writeFileBytes(dir.file("notes.txt"), "");
    fs::create_directory(dir.file("drawings"));
    struct CompletionCase {
        const char* typed;
        std::vector<std::string> offered;
    };
    const CompletionCase cases[] = {
        {"--cen", {"--census"}},
        {"--j", {"--jobs", "--json"}},
        {"--ver", {"--version"}},
        {"", {"PLAN2.PDF", "drawings", "plan.pdf"}},
        {"pl", {"plan.pdf"}},
    };
    for (const CompletionCase& row : cases) {
        std::string script = "source '" + sourceDir + "/packaging/tobrinel.bash-completion'\n"
                             "shopt -s extglob\n"
                             "COMP_WORDS=(tobrinel '" + row.typed + "'); COMP_CWORD=1\n"
                             "_tobrinel\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
        ProgramOptions inDir;
        inDir.workingFolder = dir.path();
        ProgramResult result = runProgram({bash, "-c", script}, inDir);
        EXPECT_EQ(lines(result.out), row.offered) << "typed \"" << row.typed << "\": " << result.err;
    }
}

}  // namespace
