/*
 * Shows messages, questions and password prompts as calls that return only once answered, by
 * running the main context until then. Other events are handled during that wait, so code
 * elsewhere in the program can run, and even open another dialog, before the call returns. The
 * last window in owners is the parent of the next dialog, and a waiting dialog is itself on that
 * list, so nested ones stack above it. After silenceAlerts no window opens: messages go to stderr
 * alone, questions count as no and passwords are refused.
 */
#include "viewer/window/MessageDialogs.h"

#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Not owned: a window must be popped before it is destroyed, or the next dialog would be attached
// to a dead one.
std::vector<Gtk::Window*> owners;
bool silenced = false;

// GTK's own response ids are negative, so 1 can't be mistaken for an answer.
const int noAnswer = 1;

// Closing the dialog also sends a response, so the wait ends without a button press too.
int waitForAnswer(const std::string& text, Gtk::MessageType type, Gtk::ButtonsType buttons)
{
    Gtk::MessageDialog dialog(text, false, type, buttons, true);
    if (!owners.empty())
        dialog.set_transient_for(*owners.back());
    dialog.set_title("Tobrinel");
    // Closing only hides the dialog, which lives on the stack until this function returns.
    dialog.set_hide_on_close(true);
    if (buttons == Gtk::ButtonsType::YES_NO)
        dialog.set_default_response(Gtk::ResponseType::YES);
    int answer = noAnswer;
    dialog.signal_response().connect([&](int response) { answer = response; });
    pushAlertOwner(&dialog);
    dialog.present();
    while (answer == noAnswer)
        g_main_context_iteration(nullptr, TRUE);
    popAlertOwner(&dialog);
    return answer;
}

// Waits for the window to go; gives whether `accepted` was set by then.
bool waitWhileShown(Gtk::Window& window, const bool& accepted)
{
    bool gone = false;
    window.signal_close_request().connect([&] { gone = true; return false; }, false);
    pushAlertOwner(&window);
    window.present();
    // Each iteration sleeps until there is an event; the handlers it runs change gone and
    // accepted.
    while (!gone && !accepted)
        g_main_context_iteration(nullptr, TRUE);
    popAlertOwner(&window);
    // After Open is pressed the window is still on screen, unlike after a close.
    window.set_visible(false);
    return accepted;
}

}  // namespace

void pushAlertOwner(Gtk::Window* window) { owners.push_back(window); }

// Takes the window out wherever it stands, so windows may go in any order; one that isn't listed
// is no error.
void popAlertOwner(Gtk::Window* window) { owners.erase(std::remove(owners.begin(), owners.end(), window), owners.end()); }

void showMessage(const std::string& text, bool problem)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!silenced)
        waitForAnswer(text, problem ? Gtk::MessageType::ERROR : Gtk::MessageType::INFO, Gtk::ButtonsType::OK);
}

bool askYesNo(const std::string& question)
{
    // Only the Yes button gives true; closing the dialog counts as no.
    bool yes = !silenced && waitForAnswer(question, Gtk::MessageType::QUESTION, Gtk::ButtonsType::YES_NO) ==
                                static_cast<int>(Gtk::ResponseType::YES);
    std::fprintf(stderr, "%s %s\n", question.c_str(), yes ? "yes" : "no");
    return yes;
}

bool askPassword(const std::string& prompt, std::string& password)
{
    // On every false return the caller's password is left unchanged.
    if (silenced)
        return false;
    Gtk::Window window;
    window.set_title("Tobrinel - Password");
    window.set_modal(true);
    window.set_resizable(false);
    if (!owners.empty())
        window.set_transient_for(*owners.back());
    Gtk::Box box(Gtk::Orientation::VERTICAL, 8);
    box.set_margin(12);
    Gtk::Label text(prompt);
    text.set_xalign(0);
    Gtk::PasswordEntry field;
    field.set_show_peek_icon(true);
    // Enter in the field presses Open.
    field.property_activates_default() = true;
    Gtk::Box buttons(Gtk::Orientation::HORIZONTAL, 8);
    buttons.set_halign(Gtk::Align::END);
    Gtk::Button cancel("Cancel");
    Gtk::Button open("Open");
    buttons.append(cancel);
    buttons.append(open);
    box.append(text);
    box.append(field);
    box.append(buttons);
    window.set_child(box);
    window.set_default_widget(open);
    bool accepted = false;
    // Open with an empty field leaves accepted false, so the window stays and waits.
    auto accept = [&] { accepted = !field.get_text().empty(); };
    open.signal_clicked().connect(accept);
    // Cancel and Escape go through close, so its close request ends the wait as the title bar's
    // button does.
    cancel.signal_clicked().connect([&] { window.close(); });
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [&](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape)
                return false;
            window.close();
            return true;
        },
        false);
    window.add_controller(keys);
    if (!waitWhileShown(window, accepted))
        return false;
    // The window is only hidden by now, so the field still holds its text.
    password = field.get_text();
    return true;
}

// Nothing sets this back. A dialog already waiting isn't affected, as the flag is read only before
// one opens.
void silenceAlerts() { silenced = true; }
