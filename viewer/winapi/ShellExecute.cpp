#include <shellapi.h>

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int)
{
    // Windows reports failures as values of 32 and below.
    const auto failed = reinterpret_cast<HINSTANCE>(2);
    if (verb == nullptr || std::strcmp(verb, "open") != 0 || file == nullptr || *file == '\0')
        return failed;
    // An argument vector, never a shell: the text is a file name or address, not a command.
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(file), nullptr};
    pid_t child;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0)
        return failed;
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failed;
    return reinterpret_cast<HINSTANCE>(42);
}
