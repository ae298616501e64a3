/*
 * Starts programs with posix_spawn, their output going to files in a temporary folder, and gives
 * back the output and the way they ended; helpers for folders and files stand beside it. Capturing
 * to files lets a child write much without anyone reading meanwhile. The folder belongs to the
 * StartedProgram, so wait() must read the files while that object lives. A program that is never
 * waited for is killed and reaped by the destructor.
 */
#include "tests/support/ProgramRunner.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        // The "=" stays in the name, so an extra "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHS=/y" alone.
        std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = std::any_of(extra.begin(), extra.end(),
                                    [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The result points into texts, which must outlive it and stay unchanged; the closing null marks
// the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
    : outPath(captured.file("out")), errPath(captured.file("err"))
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int unread[2] = {-1, -1};
    // With the read end closed before the child starts, its first write to the pipe finds no
    // reader. The error file is then never made, and wait() reads it as empty.
    if (options.stderrUnread && pipe(unread) == 0) {
        close(unread[0]);
        posix_spawn_file_actions_adddup2(&actions, unread[1], 2);
        posix_spawn_file_actions_addclose(&actions, unread[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    // The child meets the limit as under `ulimit -f`: with every signal at its
    // default, SIGXFSZ included, whatever the test process does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args = argv;
    // Set in the child alone, by prlimit: the test process, with all that it
    // has mapped, may be over that limit already.
    if (options.addressSpaceLimit > 0)
        args.insert(args.begin(), {"/usr/bin/prlimit", "--as=" + std::to_string(options.addressSpaceLimit)});
    // With a limit of 1000, {"/bin/x", "a"} has become {"/usr/bin/prlimit", "--as=1000", "/bin/x",
    // "a"}, so args[0] below is prlimit.
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    // The limit is inherited by the child.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    if (options.fileSizeLimit > 0) {
        struct rlimit limited = saved;
        // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
        limited.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    int spawned = posix_spawn(&child, args[0].c_str(), &actions, &attributes, pointers(args).data(),
                              pointers(environment).data());
    // Restored before the throw below, since the limit holds for the whole test process, which
    // would otherwise keep it after a failed start.
    setrlimit(RLIMIT_FSIZE, &saved);
    if (unread[1] >= 0)
        close(unread[1]);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);
}

StartedProgram::~StartedProgram()
{
    // The test matters: kill with 0 would signal the test's own process group.
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// Call it before wait(), which sets child to 0.
void StartedProgram::signal(int number) { kill(child, number); }

ProgramResult StartedProgram::wait()
{
    int status = 0;
    waitpid(child, &status, 0);
    // Once reaped, the process id may be given to another process, so the destructor must not
    // signal it.
    child = 0;
    // An exit with 3 gives exit code 3 and signal 0; an end by SIGKILL gives -1 and SIGKILL.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(outPath), readFileBytes(errPath),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    return StartedProgram(argv, options).wait();
}

TempDir::TempDir(const std::string& parent)
{
    std::filesystem::path under = parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    std::string pattern = (under / "tobrinel-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. It makes the
    // last folder alone: the parent must exist.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
}

TempDir::~TempDir()
{
    // Errors go here because a destructor must not throw; a folder that cannot be removed stays
    // behind.
    std::error_code ignored;
    // Tests may have made folders read-only; give the rights back before removing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so tests can compare the list only once it is
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}
