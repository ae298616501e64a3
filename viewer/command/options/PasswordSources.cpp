#include "viewer/command/options/PasswordSources.h"

#include "viewer/command/terminal/TerminalRestore.h"
#include "viewer/pdf/source/SourcePasswords.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

const int mostAttempts = 3;

int turnReadEnd = -1;
int turnWriteEnd = -1;

// Holds the turn to ask while it lives.
class AskingTurn {
public:
    AskingTurn()
    {
        char token;
        held = turnReadEnd >= 0 && readToken(token);
    }
    ~AskingTurn()
    {
        if (held) {
            char token = 't';
            while (write(turnWriteEnd, &token, 1) < 0 && errno == EINTR) {
            }
        }
    }
    AskingTurn(const AskingTurn&) = delete;
    AskingTurn& operator=(const AskingTurn&) = delete;

private:
    static bool readToken(char& token)
    {
        ssize_t got;
        while ((got = read(turnReadEnd, &token, 1)) < 0 && errno == EINTR) {
        }
        return got == 1;
    }
    bool held;
};

void writeText(int fd, const std::string& text)
{
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
}

// A line typed at the terminal `fd` after `prompt`, without echo; false at
// its end (Ctrl-D). The echo goes off before the prompt shows, so that
// nothing typed after it is shown.
bool readUnechoed(int fd, const std::string& prompt, std::string& line)
{
    termios saved;
    bool quieted = tcgetattr(fd, &saved) == 0;
    if (quieted) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ICANON | ISIG;
        terminalModesChanged(fd, saved, false);
        tcsetattr(fd, TCSANOW, &quiet);
    }
    writeText(fd, prompt);
    line.clear();
    char c;
    ssize_t got;
    while ((got = read(fd, &c, 1)) == 1 && c != '\n')
        line += c;
    if (quieted)
        restoreTerminalModes();
    writeText(fd, "\n");
    return got == 1;
}

bool askAtTerminal(const std::string& path, int attempt, std::string& password)
{
    if (attempt > mostAttempts)
        return false;
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    AskingTurn turn;
    // On a line of its own: a progress line may stand where it goes.
    std::string prompt = std::string("\r\033[K") + (attempt > 1 ? "That password does not open it. " : "") +
                         "Password for " + path + ": ";
    bool typed = readUnechoed(fd, prompt, password) && !password.empty();
    close(fd);
    return typed;
}

}  // namespace

bool readPasswordFile(const std::string& path, std::string& password, std::string& problem)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::getline(file, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (file.bad()) {
        problem = "cannot read the password file " + path;
        return false;
    }
    return true;
}

void askPasswordsAtTerminal()
{
    if (isatty(STDIN_FILENO))
        setPasswordAsker(askAtTerminal);
}

void shareAskingTurns(int readEnd, int writeEnd)
{
    turnReadEnd = readEnd;
    turnWriteEnd = writeEnd;
}
