#include "viewer/winapi/StandIn.h"

#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

StandInOpener opener = nullptr;

}  // namespace

void standInSetOpener(StandInOpener newOpener) { opener = newOpener; }

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int)
{
    // Windows reports failures as values of 32 and below.
    const auto failed = reinterpret_cast<HINSTANCE>(2);
    if (verb == nullptr || std::strcmp(verb, "open") != 0 || file == nullptr || *file == '\0')
        return failed;
    // A link opens as the file it names, as a Windows shortcut does, so that
    // the user edits a file where it lives: the size table beside the
    // installed program links to the one in /etc.
    char target[PATH_MAX];
    struct stat link;
    const char* opened = lstat(file, &link) == 0 && S_ISLNK(link.st_mode) && realpath(file, target) != nullptr
                             ? target
                             : file;
    if (opener != nullptr)
        return opener(opened) ? reinterpret_cast<HINSTANCE>(42) : failed;
    // An argument vector, never a shell: the text is a file name or address, not a command.
    char xdgOpen[] = "xdg-open";
    char* argv[] = {xdgOpen, const_cast<char*>(opened), nullptr};
    pid_t child;
    if (posix_spawnp(&child, xdgOpen, nullptr, nullptr, argv, environ) != 0) {
        // Windows would say so in a box of its own; here it is a line on stderr.
        std::fprintf(stderr, "Could not open %s: no program to open it (%s is not installed)\n", file, xdgOpen);
        return failed;
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "Could not open %s: %s failed\n", file, xdgOpen);
        return failed;
    }
    return reinterpret_cast<HINSTANCE>(42);
}
