// Alerts as message dialogs over the newest window on screen, each waited for
// in a main loop of its own, as a Windows message box waits. Every note and
// every answered question is also a line on stderr, for the log.
#pragma once

#include <string>

namespace Gtk {
class Window;
}

// Alerts belong to the newest window pushed and not yet popped.
void pushAlertOwner(Gtk::Window* window);
void popAlertOwner(Gtk::Window* window);

// A note with an OK button; an error's note when `problem`.
void showMessage(const std::string& text, bool problem);

// A question with Yes (the default, for Enter) and No; closing it is No.
bool askYesNo(const std::string& question);

// A password typed into a field that shows no characters, after `prompt`;
// false when the person cancels or types none.
bool askPassword(const std::string& prompt, std::string& password);

// From now on alerts are only logged: the window is going away.
void silenceAlerts();
