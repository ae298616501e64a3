#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(const std::string& directory, std::vector<std::string> argv)
{
    winsize size = {40, 120, 0, 0};
    child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

PseudoTerminal::~PseudoTerminal()
{
    if (master >= 0)
        close(master);
}

bool PseudoTerminal::waitFor(const std::string& text)
{
    for (;;) {
        size_t found = screen.find(text, seen);
        if (found != std::string::npos) {
            seen = found + text.size();
            return true;
        }
        if (!readMore())
            return false;
    }
}

void PseudoTerminal::type(const std::string& keys)
{
    EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int PseudoTerminal::exitCode()
{
    while (readMore()) {
    }
    int status = 0;
    // Silent for a long while and still running: it hangs, and is ended.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

termios PseudoTerminal::modes() const
{
    // On Linux the master side reads the modes of the terminal the program had.
    termios current = {};
    tcgetattr(master, &current);
    return current;
}

bool PseudoTerminal::readMore()
{
    // A safety net against a program that hangs, not a measure of speed.
    pollfd output = {master, POLLIN, 0};
    if (poll(&output, 1, 60000) <= 0)
        return false;
    char buffer[4096];
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    screen.append(buffer, static_cast<size_t>(count));
    return true;
}
