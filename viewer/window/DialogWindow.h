// One dialog of the dialog manager as a real window: its items laid out at
// their template positions in dialog units, scaled by the window's font;
// Enter presses the default item, Escape the cancel item, and Tab and
// Shift-Tab move through the items in template order. What the user does is
// handed on as a DialogAction; what the plug-in set is shown by sync().
#pragma once

#include "viewer/dialogs/DialogUser.h"

#include <gtkmm.h>

#include <functional>
#include <vector>

struct ADMItemRec;

class DialogWindow : public Gtk::Window {
public:
    DialogWindow(const ADMDialogRec& dialog, Gtk::Window& owner, std::function<void(const DialogAction&)> act);

    // Shows the title, the item texts and the check boxes' states as the
    // dialog holds them now.
    void sync();

private:
    struct ShownItem {
        const ADMItemRec* item;
        Gtk::Widget* widget;
    };

    Gtk::Widget* makeWidget(const ADMItemRec& item);
    bool keyPressed(guint key, Gdk::ModifierType state);
    void moveFocus(int step);

    const ADMDialogRec& dialog;
    std::function<void(const DialogAction&)> act;
    Gtk::Fixed items;
    std::vector<ShownItem> shown;   // template order
    bool syncing = false;
};
