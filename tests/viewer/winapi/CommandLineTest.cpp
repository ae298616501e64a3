/*
 * Checks that the command line given to the plug-in starts with the program's real path and quotes
 * words with blanks, since the plug-in derives the place of its size table from that first word.
 * The composing is tested as plain text first, then GetCommandLineA within this process, and last
 * a helper program started under other names, through a link and from a copy. What the helper
 * prints is compared with composeCommandLine, so the later tests build on the first.
 */
#include "ui/SizeTableFile.h"
#include "viewer/winapi/CommandLine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::string_literals;

// One composition. The first entry of `arguments` is the name the program was started by, and it
// gives way to `programPath`.
struct ComposeCase {
    const char* name;
    std::string programPath;
    std::string arguments;   // as /proc/self/cmdline holds them
    std::string commandLine;
};

TEST(CommandLine, ProgramPathThenArguments)
{
    // The s suffix keeps the NULs inside the literals, where a plain C string would end at the
    // first. So "t\0\0x\0"s holds three arguments: t, which is dropped, an empty one that becomes
    // "" in quotes, and x.
    const ComposeCase cases[] = {
        {"plain", "/usr/bin/tobrinel", "tobrinel\0a.pdf\0"s, "/usr/bin/tobrinel a.pdf"},
        {"started by another name", "/opt/t/tobrinel", "./t\0-b\0a.pdf\0"s, "/opt/t/tobrinel -b a.pdf"},
        {"blanks are quoted", "/opt/my tools/tobrinel", "tobrinel\0-b\0my plan.pdf\0"s,
         "\"/opt/my tools/tobrinel\" -b \"my plan.pdf\""},
        {"tab is quoted", "/opt/t/tobrinel", "t\0a\tb\0"s, "/opt/t/tobrinel \"a\tb\""},
        {"no arguments", "/opt/t/tobrinel", "tobrinel\0"s, "/opt/t/tobrinel"},
        {"empty argument", "/opt/t/tobrinel", "t\0\0x\0"s, "/opt/t/tobrinel \"\" x"},
        {"no final NUL", "/opt/t/tobrinel", "t\0x"s, "/opt/t/tobrinel x"},
        {"nothing known", "", "", "\"\""},
    };
    for (const ComposeCase& c : cases)
        EXPECT_EQ(composeCommandLine(c.programPath, c.arguments), c.commandLine) << c.name;
}

TEST(CommandLine, FirstWordNamesThisProgram)
{
    const char* line = GetCommandLineA();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(GetCommandLineA(), line) << "the text lives as long as the process";
    char path[pathSize];
    // The plug-in's own function reads the line here, so the quoting made on one side is tested
    // against the reading on the other.
    ASSERT_TRUE(sizeTablePathFromCommandLine(line, posixPaths, path)) << line;
    EXPECT_EQ(std::string(path),
              (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Plug_ins" / "Tobrinel.ini").string());
}

// Starts the program by its path with the given argument vector (the first
// being whatever name it is started by) and gives what it prints.
std::string outputOf(const std::string& program, std::vector<std::string> arguments)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "(no pipe)";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and the child closes the read
    // end, which it has no use for.
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    // The pointers lead into `arguments`, taken by value so that its text is writable as argv
    // requires. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end before reading. While it stayed open, read would
    // wait for more and never report the end.
    close(channel[1]);
    std::string output;
    char buffer[512];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    // posix_spawn returns an error number instead of setting errno. After a failure `child` holds
    // no process to wait for, so this comes before waitpid, but after the pipe is closed.
    if (spawned != 0)
        return "(not started)";
    int status = 0;
    // Waits after the output has been read to its end. Waiting first could hang, with the child
    // blocked on a full pipe.
    waitpid(child, &status, 0);
    return output;
}

// However the program is started, the first word is its real path, quoted when
// it holds blanks, so the plug-in finds Plug_ins beside it.
TEST(CommandLine, StartedInOddWays)
{
    namespace fs = std::filesystem;
    // The blanks in the folder name are wanted, as they force quoting. The process number keeps
    // runs at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("tobrinel command line " + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "by link");
    const fs::path copy = folder / "print command line";
    fs::copy_file(PRINT_COMMAND_LINE, copy);
    fs::create_symlink(PRINT_COMMAND_LINE, folder / "by link" / "other-name");

    // Links are resolved here because the printed line names the real file, whatever path led to
    // it.
    const std::string program = fs::canonical(PRINT_COMMAND_LINE).string();
    EXPECT_EQ(outputOf(PRINT_COMMAND_LINE, {"renamed", "a.pdf", "my plan.pdf"}),
              composeCommandLine(program, "renamed\0a.pdf\0my plan.pdf\0"s));
    EXPECT_EQ(outputOf((folder / "by link" / "other-name").string(), {"other-name", "-b"}),
              composeCommandLine(program, "other-name\0-b\0"s));
    const std::string fromCopy = outputOf(copy.string(), {"x"});
    // A copy is a program of its own, so its own path is printed and not that of the original. The
    // lone argument "x" is the starting name and is dropped.
    EXPECT_EQ(fromCopy, "\"" + copy.string() + "\"");
    char path[pathSize];
    ASSERT_TRUE(sizeTablePathFromCommandLine(fromCopy.c_str(), posixPaths, path)) << fromCopy;
    EXPECT_EQ(std::string(path), (folder / "Plug_ins" / "Tobrinel.ini").string());
    fs::remove_all(folder);
}

}  // namespace
