/*
 * Builds a GTK window from a dialog's template and shows the dialog's state in it. The constructor
 * makes and places one widget for each item and records the pairs in shown, which sync and
 * moveFocus go through later. Clicks, toggles, keys and close requests leave through act as
 * DialogActions, and the window never writes to the dialog itself. Widgets don't follow the dialog
 * on their own, so sync has to run after its state changes.
 */
#include "viewer/window/DialogWindow.h"

#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/FocusOrder.h"
#include "viewer/window/DialogUnits.h"

namespace {

// "&Cancel" as GTK writes a mnemonic: "_Cancel"; "&&" is an ampersand.
Glib::ustring mnemonicText(const std::string& text)
{
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        // An "&" that ends the text has no letter to mark and is kept as it is.
        if (text[at] == '&' && at + 1 < text.size()) {
            result += text[++at] == '&' ? "&" : std::string("_") + text[at];
        } else {
            // GTK would read a single underscore as a mnemonic, so "a_b" is written "a__b".
            result += text[at] == '_' ? "__" : std::string(1, text[at]);
        }
    }
    return result;
}

// The fraction GTK's xalign expects: 0 is the left edge, 1 the right.
float alignment(const TemplateItem& shape)
{
    switch (textAlign(shape)) {
    case TextAlign::centre:
        return 0.5f;
    case TextAlign::right:
        return 1.0f;
    case TextAlign::left:
        break;
    }
    return 0.0f;
}

// The base units of the font the window draws its items in.
DialogBaseUnits fontBaseUnits(Gtk::Widget& widget)
{
    auto layout = widget.create_pango_layout("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0;
    int height = 0;
    layout->get_pixel_size(width, height);
    return dialogBaseUnits(width, height);
}

}  // namespace

// The window keeps a reference to the dialog and pointers to its items, so both must outlive it.
DialogWindow::DialogWindow(const ADMDialogRec& dialog, Gtk::Window& owner,
                           std::function<void(const DialogAction&)> act)
    : dialog(dialog), act(std::move(act))
{
    set_transient_for(owner);
    set_modal(dialog.modal);
    set_resizable(false);
    add_css_class("tobrinel-dialog");
    DialogBaseUnits units = fontBaseUnits(*this);
    PixelRect size = dialogUnitsToPixels(0, 0, dialog.shape.width, dialog.shape.height, units);
    items.set_size_request(size.width, size.height);
    set_child(items);
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        Gtk::Widget* widget = makeWidget(*item);
        PixelRect place = dialogUnitsToPixels(item->shape.x, item->shape.y, item->shape.width, item->shape.height, units);
        widget->set_size_request(place.width, place.height);
        widget->set_visible(isVisible(item->shape));
        widget->set_sensitive(isEnabled(item->shape));
        widget->set_focusable(takesFocus(*item));
        // Windows puts the first item on top: it takes the clicks where items
        // overlap, as check boxes inside a group box do.
        Gtk::Widget* above = items.get_first_child();
        items.put(*widget, place.x, place.y);
        // GTK draws later siblings over earlier ones, so each new widget goes before the first
        // child: items A, B, C end up as C, B, A, with A on top.
        if (above != nullptr)
            widget->insert_before(items, *above);
        shown.push_back({item.get(), widget});
    }
    auto keys = Gtk::EventControllerKey::create();
    // The window sees keys before the focused widget does; otherwise a focused button would take
    // Enter as its own click.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) { return keyPressed(key, state); }, false);
    add_controller(keys);
    signal_close_request().connect(
        [this] {
            // A plain act here would name the constructor's parameter, not the member.
            this->act({DialogAction::closeWindow, 0});
            // True stops GTK from closing the window, so a close request is only an action for the
            // receiver to decide on.
            return true;
        },
        false);
    // makeWidget leaves texts and check marks unset; this first sync fills them in.
    sync();
    for (const ShownItem& item : shown) {
        if (takesFocus(*item.item)) {
            set_focus(*item.widget);
            break;
        }
    }
}

// The widgets are managed: items owns them once they are put there, and the plain pointers in
// shown rely on that.
Gtk::Widget* DialogWindow::makeWidget(const ADMItemRec& item)
{
    const ASInt32 id = item.shape.id;
    switch (item.shape.kind) {
    case ItemKind::pushButton: {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->signal_clicked().connect([this, id] { act({DialogAction::pressItem, id}); });
        return button;
    }
    // Radio buttons aren't grouped in GTK, so pressing one clears no other here; which are checked
    // comes from the dialog at the next sync.
    case ItemKind::checkBox:
    case ItemKind::radioButton: {
        auto* box = Gtk::make_managed<Gtk::CheckButton>();
        box->signal_toggled().connect([this, id] {
            // set_active in sync emits toggled as well; without this test a refresh would be
            // reported as a press by the user.
            if (!syncing)
                act({DialogAction::pressItem, id});
        });
        return box;
    }
    case ItemKind::groupBox:
        return Gtk::make_managed<Gtk::Frame>();
    case ItemKind::editText:
        return Gtk::make_managed<Gtk::Entry>();
    case ItemKind::staticText:
    case ItemKind::other:
        break;
    }
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_xalign(alignment(item.shape));
    label->set_ellipsize(Pango::EllipsizeMode::END);
    return label;
}

void DialogWindow::sync()
{
    syncing = true;
    set_title(dialog.title);
    for (const ShownItem& item : shown) {
        const std::string& text = item.item->text;
        if (auto* box = dynamic_cast<Gtk::CheckButton*>(item.widget)) {
            box->set_label(mnemonicText(text));
            box->set_use_underline(true);
            box->set_active(item.item->checked);
        } else if (auto* button = dynamic_cast<Gtk::Button*>(item.widget)) {
            button->set_label(mnemonicText(text));
            button->set_use_underline(true);
        } else if (auto* label = dynamic_cast<Gtk::Label*>(item.widget)) {
            label->set_text(text);
        } else if (auto* frame = dynamic_cast<Gtk::Frame*>(item.widget)) {
            frame->set_label(text);
        } else if (auto* entry = dynamic_cast<Gtk::Entry*>(item.widget)) {
            entry->set_text(text);
        }
    }
    syncing = false;
}

// True keeps the key from the focused widget. Enter and Escape go out without an item id, so the
// receiver finds the item they press.
bool DialogWindow::keyPressed(guint key, Gdk::ModifierType state)
{
    switch (key) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        act({DialogAction::pressEnter, 0});
        return true;
    case GDK_KEY_Escape:
        act({DialogAction::pressEscape, 0});
        return true;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        // Shift-Tab can arrive as ISO_Left_Tab or as Tab with Shift held; both step backwards.
        moveFocus(key == GDK_KEY_ISO_Left_Tab || (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{} ? -1 : 1);
        return true;
    default:
        break;
    }
    return false;
}

void DialogWindow::moveFocus(int step)
{
    // Stays noItem when the focus is on none of the shown widgets, and nextFocusItem then gets no
    // starting item.
    ASInt32 from = noItem;
    for (const ShownItem& item : shown) {
        if (item.widget == get_focus())
            from = item.item->shape.id;
    }
    ASInt32 next = nextFocusItem(dialog, from, step);
    for (const ShownItem& item : shown) {
        // Without the second test, an item whose own id equals noItem would match when there is
        // nothing to move to.
        if (item.item->shape.id == next && next != noItem) {
            item.widget->grab_focus();
            return;
        }
    }
}
