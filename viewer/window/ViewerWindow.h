// The stand-in viewer's window: its menus and tool bar as the plug-ins left
// them (the plug-in's button with its own bitmap and help text, its items in
// "Extensions", enabled as its enable procedure says), the open documents in
// tabs, each a strip of its pages with their size labels; the active tab is
// the active document. After a split it lists the files written; a click
// opens one.
#pragma once

#include "host/boundary/HostInterface.h"
#include "viewer/window/WindowUser.h"

#include <gtkmm.h>

#include <string>
#include <vector>

class ViewerWindow : public Gtk::ApplicationWindow {
public:
    ViewerWindow();
    ~ViewerWindow() override;

    // Opens each file in a tab of its own; the last becomes the active one.
    void openFiles(const std::vector<std::string>& paths);
    // Presses the plug-in's tool button, as a click on it does.
    void pressPlugInButton();

private:
    struct OpenDocument {
        AVDoc view;
        std::string path;
        Gtk::Widget* page;
    };
    struct ItemAction {
        Glib::RefPtr<Gio::SimpleAction> action;
        AVMenuItem item;
    };

    void buildMenus();
    void buildToolBar();
    void chooseFiles();
    void closeActiveDocument();
    void activeTabChanged();
    // The title, and which commands can be given now.
    void refresh();
    void runPlugInCommand(void (*step)(void* handle), void* handle);
    void listWrittenFiles(const std::vector<std::string>& files);
    bool closeRequested();
    const OpenDocument* activeDocument() const;

    WindowUser user;
    Gtk::Box layout{Gtk::Orientation::VERTICAL};
    Gtk::Box toolBar{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Notebook tabs;
    Gtk::Label writtenHeading;
    Gtk::ListBox written;
    Glib::RefPtr<Gio::SimpleActionGroup> actions = Gio::SimpleActionGroup::create();
    std::vector<ItemAction> itemActions;
    std::vector<Gtk::Widget*> plugInButtons;
    std::vector<OpenDocument> documents;
    Glib::RefPtr<Gtk::FileChooserNative> chooser;
    bool busy = false;
    bool closing = false;
};
