// Runs a program as a user would and gives back what it printed.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
    int exitCode;   // -1 when it did not exit normally
    std::string out;
    std::string err;
    int signal;     // the signal that ended it; 0 when it exited
};

struct ProgramOptions {
    std::vector<std::string> environment;   // "NAME=value", added or replacing
    std::string workingFolder;              // "" keeps the test's own
    long fileSizeLimit = 0;                 // bytes; 0 for none. As under `ulimit -f`.
    long addressSpaceLimit = 0;             // bytes; 0 for none. As under `ulimit -v`.
    // Standard error a pipe that nobody reads: the first line written there
    // raises SIGPIPE. Nothing of it is captured.
    bool stderrUnread = false;
};

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    // Under `parent`; "" for the system's temporary folder.
    explicit TempDir(const std::string& parent = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// argv[0] is the program's path.
ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// A program running beside the test, for a test that acts while it runs.
class StartedProgram {
public:
    StartedProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});
    ~StartedProgram();   // kills it when not waited for
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void signal(int number);
    ProgramResult wait();
    pid_t id() const { return child; }   // 0 once waited for

private:
    TempDir captured;
    std::string outPath;
    std::string errPath;
    pid_t child = 0;
};

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> listFolder(const std::string& path);
