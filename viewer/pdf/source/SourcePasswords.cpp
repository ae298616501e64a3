#include "viewer/pdf/source/SourcePasswords.h"

namespace {

std::string runPassword;
PasswordAsker passwordAsker;

}  // namespace

void setSourcePassword(const std::string& password) { runPassword = password; }

void setPasswordAsker(PasswordAsker asker) { passwordAsker = std::move(asker); }

bool PasswordTrials::next(std::string& password)
{
    ++tried;
    if (tried == 1) {
        password = runPassword;
        anyGiven = !password.empty();
        return true;
    }
    if (tried == 2 && anyGiven) {
        password.clear();
        return true;
    }
    if (!passwordAsker || !passwordAsker(path, ++asked, password))
        return false;
    anyGiven = anyGiven || !password.empty();
    // One password often opens every file of a batch.
    runPassword = password;
    return true;
}

const char* PasswordTrials::refusal() const { return anyGiven ? "the password is wrong" : "needs a password"; }
