/*
 * Builds the viewer's window and turns menu choices, button presses and chosen or dropped files
 * into commands on the open documents. Plug-in items and buttons go through runPlugInCommand,
 * which sets the busy flag, runs the step and then takes back the dialog user and front end. While
 * busy, opening, closing a document and further commands are refused, and closing the window is
 * put off until the run ends. Changes of tab lead to activeTabChanged, which activates the front
 * tab's document and then has refresh work out the title and what is enabled.
 */
#include "viewer/window/ViewerWindow.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/command/run/EarlierOutputs.h"
#include "viewer/command/sessions/RunTally.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/pdf/write/SaveFollower.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/ToolBar.h"
#include "viewer/tables/UserSteps.h"
#include "viewer/window/BitmapPixels.h"
#include "viewer/window/DesktopOpener.h"
#include "viewer/window/DocumentPasswords.h"
#include "viewer/window/MessageDialogs.h"
#include "viewer/window/PageLabels.h"
#include "viewer/window/PageStrip.h"

#include <filesystem>

namespace {

const char programTitle[] = "Tobrinel";

// The viewer's own buttons and items that this window serves; the others are
// shown, as a viewer shows what it cannot do now, but not enabled.
struct OwnButton {
    const char* name;
    const char* icon;
};
const OwnButton ownButtons[] = {
    {"Open", "document-open-symbolic"}, {"Save", "document-save-symbolic"}, {"Print", "document-print-symbolic"},
    {"Hand", "input-mouse-symbolic"}, {"Zoom", "zoom-in-symbolic"},
};
const char openItem[] = "Open...";
const char closeItem[] = "Close";

// Menus by the names a user reads.
std::string menuTitle(const std::string& name) { return name == "AboutExtensions" ? "About" : name; }

// Carries the item in and the answer out through the single pointer that askEnabled receives.
struct EnabledQuestion {
    AVMenuItem item;
    bool enabled;
};

// Enable procedures are plug-in code: they run inside the viewer's frame.
void askEnabled(void* data)
{
    auto* question = static_cast<EnabledQuestion*>(data);
    question->enabled = menuItemEnabled(question->item);
}

bool itemEnabled(AVMenuItem item)
{
    EnabledQuestion question = {item, false};
    // The answer starts as false and counts only if the run itself returns true, so an enable
    // procedure that does not get through leaves its item disabled.
    return runViewerCommand(askEnabled, &question) && question.enabled;
}

Glib::RefPtr<Gdk::Texture> buttonIcon(HostBitmap icon)
{
    RgbaImage image;
    if (icon == nullptr || !bitmapPixels(*standInBitmap(icon), image))
        return {};
    auto pixbuf = Gdk::Pixbuf::create_from_data(image.pixels.data(), Gdk::Colorspace::RGB, true, 8, image.width,
                                               image.height, image.width * 4);
    // The first pixbuf merely borrows image.pixels, which end with this function; the copy owns
    // its pixels, so the texture can outlive them. Rows are four bytes a pixel without padding: 20
    // pixels wide makes 80 bytes.
    return Gdk::Texture::create_for_pixbuf(pixbuf->copy());
}

}  // namespace

// The user object is registered for dialogs, notes and saves before the menus and tool bar are
// built, and refresh comes last because it walks the items and buttons that those two steps
// collect.
ViewerWindow::ViewerWindow() : user(*this)
{
    set_title(programTitle);
    set_default_size(900, 640);
    insert_action_group("viewer", actions);
    pushAlertOwner(this);
    setDialogUser(&user);
    setFrontEnd(&user);
    setSaveFollower(&user);
    buildMenus();
    buildToolBar();
    layout.append(toolBar);
    tabs.set_scrollable(true);
    tabs.set_vexpand(true);
    // Put off to an idle turn of the main loop, when the switch is over and activeDocument finds
    // the new page as the current one.
    tabs.signal_switch_page().connect([this](Gtk::Widget*, guint) { Glib::signal_idle().connect_once([this] { activeTabChanged(); }); });
    layout.append(tabs);
    writtenHeading.set_xalign(0);
    writtenHeading.set_margin(4);
    layout.append(writtenHeading);
    written.signal_row_activated().connect([](Gtk::ListBoxRow* row) {
        if (auto* label = dynamic_cast<Gtk::Label*>(row->get_child()))
            openOnDesktop(label->get_text());
    });
    layout.append(written);
    set_child(layout);

    // Files dropped from a file manager open as if chosen in File > Open.
    GtkDropTarget* drop = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
    // The plus makes the lambda a plain function pointer, as a C callback needs. It can capture
    // nothing, so the window comes in as self. A file without a local path gives null and is left
    // out; if none remains, the drop is reported as not taken.
    g_signal_connect(drop, "drop", G_CALLBACK(+[](GtkDropTarget*, const GValue* value, double, double, gpointer self) {
                         std::vector<std::string> paths;
                         for (GSList* file = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value)));
                              file != nullptr; file = file->next) {
                             char* path = g_file_get_path(G_FILE(file->data));
                             if (path != nullptr)
                                 paths.emplace_back(path);
                             g_free(path);
                         }
                         static_cast<ViewerWindow*>(self)->openFiles(paths);
                         return gboolean(!paths.empty());
                     }),
                     this);
    gtk_widget_add_controller(GTK_WIDGET(gobj()), GTK_EVENT_CONTROLLER(drop));

    // The false connects this ahead of the default handler, so that a true from closeRequested can
    // keep the window from being destroyed.
    signal_close_request().connect([this] { return closeRequested(); }, false);
    refresh();
}

ViewerWindow::~ViewerWindow()
{
    popAlertOwner(this);
    for (const OpenDocument& document : documents)
        closeDocumentView(document.view);
    // These registrations point at user, a member that is destroyed once this body ends, so they
    // are cleared here.
    setSaveFollower(nullptr);
    setFrontEnd(nullptr);
    setDialogUser(nullptr);
}

void ViewerWindow::buildMenus()
{
    auto bar = Gio::Menu::create();
    int next = 0;
    for (AVMenu menu : menubarMenus()) {
        auto items = Gio::Menu::create();
        for (AVMenuItem item : menu->items) {
            // Actions are named by a running number, item0, item1 and so on across all menus, so
            // equal or oddly spelled titles cannot clash. The "viewer." prefix used below is the
            // name under which the constructor inserted the group.
            std::string name = "item" + std::to_string(next++);
            auto action = actions->add_action(name, [this, item] {
                // An item without an execute procedure is the viewer's own and is told by its
                // name; refresh keeps those other than Open and Close disabled.
                if (item->execute != nullptr)
                    runPlugInCommand(chooseStep, item);
                else if (item->name == openItem)
                    chooseFiles();
                else if (item->name == closeItem)
                    closeActiveDocument();
            });
            itemActions.push_back({action, item});
            items->append(item->title, "viewer." + name);
        }
        if (menu->name == "File")
            items->append("Quit", "viewer.quit");
        bar->append_submenu(menuTitle(menu->name), items);
    }
    // Quit is not added to itemActions, so refresh never disables it: during a command it still
    // reaches closeRequested, which asks the command to stop.
    actions->add_action("quit", [this] { close(); });
    auto keys = Gtk::ShortcutController::create();
    keys->set_scope(Gtk::ShortcutScope::GLOBAL);
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>q"),
                                             Gtk::NamedAction::create("viewer.quit")));
    // This shortcut calls chooseFiles directly and not through an action that refresh could
    // disable, so it has to test busy itself.
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>o"),
                                             Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                 if (!busy)
                                                     chooseFiles();
                                                 return true;
                                             })));
    add_controller(keys);
    auto* menubar = Gtk::make_managed<Gtk::PopoverMenuBar>(bar);
    layout.append(*menubar);
}

void ViewerWindow::buildToolBar()
{
    toolBar.add_css_class("toolbar");
    for (AVToolButton button : toolBarButtons()) {
        const std::string name = atomText(button->name);
        // The button of this name marks the end of a group of tools and is drawn as a separator.
        if (name == endToolsGroupName) {
            toolBar.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL));
            continue;
        }
        auto* shown = Gtk::make_managed<Gtk::Button>();
        shown->set_has_frame(false);
        shown->set_name(name);
        if (button->execute != nullptr) {
            auto icon = buttonIcon(button->icon);
            if (icon) {
                auto* image = Gtk::make_managed<Gtk::Image>(icon);
                // The icon keeps its own width but never goes below 16 pixels: 20 stays 20, 12
                // becomes 16.
                image->set_pixel_size(std::max(icon->get_width(), 16));
                shown->set_child(*image);
            } else {
                shown->set_label(button->helpText.empty() ? name : button->helpText);
            }
            shown->set_tooltip_text(button->helpText);
            shown->signal_clicked().connect([this, button] { runPlugInCommand(pressStep, button); });
            plugInButtons.push_back(shown);
        } else {
            const char* icon = "image-missing";
            for (const OwnButton& own : ownButtons) {
                if (name == own.name)
                    icon = own.icon;
            }
            shown->set_icon_name(icon);
            shown->set_tooltip_text(name);
            if (name == "Open")
                shown->signal_clicked().connect([this] { chooseFiles(); });
            else
                shown->set_sensitive(false);
        }
        toolBar.append(*shown);
    }
}

void ViewerWindow::chooseFiles()
{
    // Kept in a member because GTK does not keep a native dialog alive by itself; a local
    // reference would end before the response comes.
    chooser = Gtk::FileChooserNative::create("Open", *this, Gtk::FileChooser::Action::OPEN, "_Open", "_Cancel");
    chooser->set_select_multiple(true);
    auto pdfs = Gtk::FileFilter::create();
    pdfs->set_name("PDF documents");
    pdfs->add_mime_type("application/pdf");
    pdfs->add_pattern("*.pdf");
    pdfs->add_pattern("*.PDF");
    chooser->add_filter(pdfs);
    chooser->signal_response().connect([this](int response) {
        if (response != static_cast<int>(Gtk::ResponseType::ACCEPT))
            return;
        std::vector<std::string> paths;
        // The list holds GFiles, which glibmm does not wrap from a list model.
        GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(chooser->gobj()));
        // Both the list and each item taken from it are references owned here, so each is released
        // after use. Files without a local path are skipped.
        for (guint at = 0; at < g_list_model_get_n_items(files); ++at) {
            auto* file = static_cast<GFile*>(g_list_model_get_item(files, at));
            if (char* path = g_file_get_path(file)) {
                paths.emplace_back(path);
                g_free(path);
            }
            g_object_unref(file);
        }
        g_object_unref(files);
        openFiles(paths);
    });
    chooser->show();
}

void ViewerWindow::openFiles(const std::vector<std::string>& paths)
{
    if (busy)
        return;
    for (const std::string& file : paths) {
        // The report names the file by its full path.
        std::string path = std::filesystem::absolute(file).lexically_normal().string();
        AVDoc openedView = openViewAsUser(path);
        if (openedView == nullptr)
            continue;
        // The census counts the active document, so the labels are read now, after this file's
        // view is opened and before the next one is.
        auto* strip = Gtk::make_managed<PageStrip>(path, passwordTypedFor(path), censusPageLabels());
        auto* label = Gtk::make_managed<Gtk::Label>(std::filesystem::path(path).filename().string());
        label->set_tooltip_text(path);
        // The entry goes in before the page does, so a lookup by page finds it as soon as the tab
        // exists.
        documents.push_back({openedView, path, strip});
        tabs.set_current_page(tabs.append_page(*strip, *label));
    }
    activeTabChanged();
}

void ViewerWindow::pressPlugInButton()
{
    if (AVToolButton button = findToolButton(plugInName))
        runPlugInCommand(pressStep, button);
}

void ViewerWindow::closeActiveDocument()
{
    const OpenDocument* active = activeDocument();
    if (busy || active == nullptr)
        return;
    // Copied out first, because active points into the vector and no longer refers to this
    // document after the erase.
    AVDoc view = active->view;
    Gtk::Widget* page = active->page;
    // Subtracting the start of the vector gives the index: for the third document it is 2.
    documents.erase(documents.begin() + (active - documents.data()));
    tabs.remove_page(*page);
    closeDocumentView(view);
    activeTabChanged();
}

const ViewerWindow::OpenDocument* ViewerWindow::activeDocument() const
{
    // With no tabs open there is no page to match, and the result is null. The pointer returned
    // otherwise holds only until documents next changes.
    Gtk::Widget* page = const_cast<Gtk::Notebook&>(tabs).get_nth_page(tabs.get_current_page());
    for (const OpenDocument& document : documents) {
        if (document.page == page)
            return &document;
    }
    return nullptr;
}

void ViewerWindow::activeTabChanged()
{
    // The view is activated before refresh, so that the enable procedures asked there answer for
    // this document and not the one before.
    if (const OpenDocument* active = activeDocument())
        activateDocumentView(active->view);
    refresh();
}

void ViewerWindow::refresh()
{
    const OpenDocument* active = activeDocument();
    set_title(active != nullptr ? std::filesystem::path(active->path).filename().string() + " - " + programTitle
                                : std::string(programTitle));
    for (ItemAction& entry : itemActions) {
        // While a command runs, the enable procedures are not asked at all and every item here is
        // disabled.
        bool enabled = !busy;
        if (enabled && entry.item->execute != nullptr)
            enabled = itemEnabled(entry.item);
        else if (enabled)
            enabled = entry.item->name == openItem || (entry.item->name == closeItem && active != nullptr);
        entry.action->set_enabled(enabled);
    }
    for (Gtk::Widget* button : plugInButtons)
        button->set_sensitive(!busy);
}

void ViewerWindow::runPlugInCommand(void (*step)(void* handle), void* handle)
{
    // The main loop also runs in the middle of a command, to draw progress and take input, so a
    // click can arrive here during a run; this test keeps a second command from starting inside
    // the first.
    if (busy)
        return;
    busy = true;
    refresh();
    const OpenDocument* active = activeDocument();
    std::string source = active != nullptr ? active->path : "";
    user.commandStarted();
    bool completed = false;
    {
        // The tally gets the user for both of its roles and lives only in this block, so it is
        // gone before the window registers its own user again below.
        RunTally tally(user, user);
        // The split may replace the outputs of an earlier one, and nothing else.
        if (!source.empty())
            limitReplacing(source, false);
        tally.fileStarted(source);
        runViewerCommand(step, handle);
        tally.commandEnded();
        completed = tally.completed > 0;
    }
    // The tally hands the viewer back to nobody; this window takes it again.
    setDialogUser(&user);
    setFrontEnd(&user);
    busy = false;
    // At least one completed run is needed to replace the list; otherwise the files of an earlier
    // command stay shown. The report goes last, after the saved files.
    if (completed) {
        std::vector<std::string> files = user.savedFiles();
        files.push_back(reportPathOf(source));
        listWrittenFiles(files);
    }
    // A close was asked for during the run. With busy now false, closeRequested lets this one
    // through, and refresh is skipped because the window is going.
    if (closing) {
        close();
        return;
    }
    refresh();
}

void ViewerWindow::listWrittenFiles(const std::vector<std::string>& files)
{
    while (Gtk::Widget* row = written.get_first_child())
        written.remove(*row);
    int shown = 0;
    for (const std::string& file : files) {
        std::error_code error;
        // Paths with no regular file behind them now are left out. The error code form makes a
        // failed check count as no file instead of throwing.
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        // The label must hold the plain path, since the row's click handler opens whatever text it
        // finds there.
        auto* label = Gtk::make_managed<Gtk::Label>(file);
        label->set_xalign(0);
        written.append(*label);
        ++shown;
    }
    writtenHeading.set_text(shown > 0 ? "Files written (click to open):" : "");
}

// False lets the close go ahead, true stops it. Holding it back keeps the window and its user
// object alive for the command still running; runPlugInCommand sees closing afterwards and calls
// close again.
bool ViewerWindow::closeRequested()
{
    if (!busy)
        return false;
    // Closed in the middle of a command: the split stops, nothing of it is
    // kept, and the window goes once the command has ended.
    closing = true;
    silenceAlerts();
    user.requestStop();
    return true;
}
