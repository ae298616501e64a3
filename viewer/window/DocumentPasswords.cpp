#include "viewer/window/DocumentPasswords.h"

#include "viewer/errors/ShownNames.h"
#include "viewer/pdf/source/SourcePasswords.h"
#include "viewer/window/MessageDialogs.h"

#include <filesystem>
#include <map>

namespace {

// The last password typed for each document: the one that opened it, as
// another is asked for only when the last did not.
std::map<std::string, std::string> typed;

bool askInWindow(const std::string& path, int attempt, std::string& password)
{
    if (attempt > mostPasswordAttempts)
        return false;
    std::string name = shownName(std::filesystem::path(path).filename().string());
    std::string prompt = (attempt > 1 ? "That password does not open " + name + ".\n" : std::string()) +
                         "Password for " + name + ":";
    if (!askPassword(prompt, password))
        return false;
    typed[path] = password;
    return true;
}

}  // namespace

void askPasswordsInWindow() { setPasswordAsker(askInWindow); }

std::string passwordTypedFor(const std::string& path)
{
    auto found = typed.find(path);
    return found != typed.end() ? found->second : std::string();
}
