#include "viewer/winapi/CommandLine.h"

#include <windows.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Quotes keep a word with blanks whole; an empty word shows as "".
std::string quotedWord(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t") == std::string::npos)
        return word;
    return '"' + word + '"';
}

std::string readWholeFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The full path of the running program, wherever it lies and however it was
// started; empty when the system does not tell.
std::string runningProgramPath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && length < static_cast<ssize_t>(sizeof path) ? std::string(path, length) : std::string();
}

std::string processCommandLine()
{
    std::string arguments = readWholeFile("/proc/self/cmdline");
    std::string program = runningProgramPath();
    // Without the link, the name the program was started by is the best there is.
    if (program.empty())
        program = arguments.substr(0, arguments.find('\0'));
    return composeCommandLine(program, arguments);
}

}  // namespace

std::string composeCommandLine(const std::string& programPath, const std::string& arguments)
{
    std::string line = quotedWord(programPath);
    std::string::size_type start = arguments.find('\0');
    while (start != std::string::npos && start + 1 < arguments.size()) {
        std::string::size_type end = arguments.find('\0', start + 1);
        line += ' ' + quotedWord(arguments.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        start = end;
    }
    return line;
}

extern "C" LPSTR WINAPI GetCommandLineA(void)
{
    // Windows keeps the text for the life of the process; so does this.
    static std::string line = processCommandLine();
    return line.data();
}
