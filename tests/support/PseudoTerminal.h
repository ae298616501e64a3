// The person at the terminal, played through a pseudo-terminal: the program
// runs with it as its controlling terminal and its standard streams.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class PseudoTerminal {
public:
    // Runs `argv` (argv[0] the program's path) in `directory`.
    PseudoTerminal(const std::string& directory, std::vector<std::string> argv);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Reads the screen output until `text` appears after what was already
    // waited for; false when the program ends, or stays silent for a long while, first.
    bool waitFor(const std::string& text);

    void type(const std::string& keys);

    // Waits for the program to end (ending it when it stays silent for a
    // long while): its exit status, -1 when a signal ended it.
    int exitCode();
    // The signal that ended it; 0 when it exited. After exitCode.
    int endingSignal() const { return signal; }

    // The terminal's modes as the program left them.
    termios modes() const;

    // All the program wrote to the terminal so far.
    const std::string& output() const { return screen; }

private:
    bool readMore();

    int master = -1;
    pid_t child = -1;
    int signal = 0;
    std::string screen;
    size_t seen = 0;
};
