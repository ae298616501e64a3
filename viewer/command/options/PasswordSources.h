// Where the command gets the password for encrypted sources: a file named
// on the command line, or the person at the terminal.
#pragma once

#include <string>

// The first line of the file, without its line end; false with the reason
// when the file cannot be read, is no regular file, or its first line is
// over 4096 bytes.
bool readPasswordFile(const std::string& path, std::string& password, std::string& problem);

// From now on a source that needs a password is asked for at the terminal,
// up to three times, the keys not echoed; nothing is asked without one.
void askPasswordsAtTerminal();

// Processes that share the terminal take turns to ask: the one byte in this
// pipe goes to whoever asks, and back after. -1 for none to share with.
void shareAskingTurns(int readEnd, int writeEnd);
