#include "viewer/window/MessageDialogs.h"

#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<Gtk::Window*> owners;
bool silenced = false;

const int noAnswer = 1;

int waitForAnswer(const std::string& text, Gtk::MessageType type, Gtk::ButtonsType buttons)
{
    Gtk::MessageDialog dialog(text, false, type, buttons, true);
    if (!owners.empty())
        dialog.set_transient_for(*owners.back());
    dialog.set_title("Tobrinel");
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

}  // namespace

void pushAlertOwner(Gtk::Window* window) { owners.push_back(window); }

void popAlertOwner(Gtk::Window* window) { owners.erase(std::remove(owners.begin(), owners.end(), window), owners.end()); }

void showMessage(const std::string& text, bool problem)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!silenced)
        waitForAnswer(text, problem ? Gtk::MessageType::ERROR : Gtk::MessageType::INFO, Gtk::ButtonsType::OK);
}

bool askYesNo(const std::string& question)
{
    bool yes = !silenced && waitForAnswer(question, Gtk::MessageType::QUESTION, Gtk::ButtonsType::YES_NO) ==
                                static_cast<int>(Gtk::ResponseType::YES);
    std::fprintf(stderr, "%s %s\n", question.c_str(), yes ? "yes" : "no");
    return yes;
}

void silenceAlerts() { silenced = true; }
