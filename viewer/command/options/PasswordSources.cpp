#include "viewer/command/options/PasswordSources.h"

#include "viewer/command/options/OptionFiles.h"
#include "viewer/command/terminal/TerminalRestore.h"
#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/source/SourcePasswords.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {


// A first line longer than this is no password: the file is something else.
const size_t longestPasswordLine = 4096;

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
    if (attempt > mostPasswordAttempts)
        return false;
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    AskingTurn turn;
    // On a line of its own: a progress line may stand where it goes.
    std::string prompt = std::string("\r\033[K") + (attempt > 1 ? "That password does not open it. " : "") +
                         "Password for " + shownName(path) + ": ";
    bool typed = readUnechoed(fd, prompt, password) && !password.empty();
    close(fd);
    return typed;
}

}  // namespace

bool readPasswordFile(const std::string& path, std::string& password, std::string& problem)
{
    const std::string unreadable = "cannot read the password file " + shownName(path) + ": ";
    std::string why;
    int fd = openOptionFile(path, why);
    if (fd < 0) {
        problem = unreadable + why;
        return false;
    }
    // Read no further than the first line, however large the file.
    password.clear();
    char buffer[512];
    size_t lineEnd = std::string::npos;
    ssize_t got = 0;
    while (lineEnd == std::string::npos && password.size() <= longestPasswordLine &&
           ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
        if (got > 0)
            password.append(buffer, static_cast<size_t>(got));
        lineEnd = password.find('\n');
    }
    int readError = got < 0 ? errno : 0;
    close(fd);
    if (readError != 0) {
        problem = unreadable + std::strerror(readError);
        return false;
    }
    password.resize(std::min(lineEnd, password.size()));
    if (password.size() > longestPasswordLine) {
        problem = unreadable + "its first line is over " + std::to_string(longestPasswordLine) + " bytes";
        password.clear();
        return false;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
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
