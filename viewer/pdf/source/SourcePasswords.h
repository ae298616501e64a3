// The passwords an encrypted source is opened with: the one given for the
// run, and those that whoever the viewer asks types in. Process-wide, as the
// viewer's own settings are.
#pragma once

#include <functional>
#include <string>
#include <utility>

// Tried first on every encrypted source; "" until one is given.
void setSourcePassword(const std::string& password);

// Asked for a password to try on `path` when those tried so far did not open
// it; `attempt` counts from 1. Gives false to give up. A password it gives
// that opens the source is tried first on the sources after it.
using PasswordAsker = std::function<bool(const std::string& path, int attempt, std::string& password)>;
void setPasswordAsker(PasswordAsker asker);

// How many passwords a person is asked for on one source before it stays closed.
const int mostPasswordAttempts = 3;

// A password that did not open the source.
struct PasswordRefused {};

// The passwords to try on one source, in order: the run's, then the empty
// one (which opens a source that only restricts what may be done with it, as
// it would for anyone), then those the asker gives.
class PasswordTrials {
public:
    explicit PasswordTrials(std::string path) : path(std::move(path)) {}
    // False when there is none left to try.
    bool next(std::string& password);
    // Why the source stays closed once none is left.
    const char* refusal() const;

private:
    std::string path;
    int tried = 0;
    int asked = 0;
    bool anyGiven = false;
};

// Calls `open` with each password of `trials` in turn until it takes one
// without throwing PasswordRefused; false when none is left.
template <class Open>
bool openTryingPasswords(PasswordTrials& trials, const Open& open)
{
    std::string password;
    while (trials.next(password)) {
        try {
            open(password);
            return true;
        } catch (const PasswordRefused&) {
        }
    }
    return false;
}
