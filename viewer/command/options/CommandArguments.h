// The `tobrinel` command line: what it asks for, read as GNU tools read
// theirs (options anywhere, `--` before names that start with '-', short
// options bundled, "--name=value" or "--name value").
#pragma once

#include "viewer/command/options/SessionOptions.h"

#include <string>
#include <vector>

enum class Mode { split, about, list, census };

// The most files -j splits at once: each is a process, and a pipe to read.
const int mostJobs = 4096;

struct CommandLine {
    Mode mode = Mode::split;
    bool modesMixed = false;     // two of --about, --list and --census
    bool help = false;           // -h, --help: nothing else is done
    bool version = false;        // --version
    SessionOptions session;
    bool interactive = false;
    bool json = false;
    int jobs = 1;                // files split at once; 0 asks for one per core
    bool passwordByOption = false;   // --password
    bool passwordByFile = false;     // --password-file
    std::string password;
    std::string passwordFile;
    std::string sizeTable;       // --size-table; "" for the one beside the program
    std::vector<std::string> files;
};

// Reads the arguments; on bad usage gives false with `problem` saying what is
// wrong, in one line without the program's name.
bool readCommandLine(int argc, char** argv, CommandLine& line, std::string& problem);

// The text of --help.
extern const char usageText[];

// Prints "tobrinel: PROBLEM" and the pointer to --help on stderr; gives the
// exit status of bad usage.
int usageError(const std::string& problem);
