// tobrinel-window: the stand-in viewer as a desktop window. Loads the plug-ins
// in Plug_ins beside the program, as the command does, and leaves the rest to
// the person at the window: the files named open in tabs. With --split, the
// plug-in's button is pressed once they are, as a file manager's "Split by
// page size" asks.
#include "viewer/command/process/TcmallocLog.h"
#include "viewer/command/process/ViewerStart.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/window/DesktopOpener.h"
#include "viewer/window/DocumentPasswords.h"
#include "viewer/window/ViewerWindow.h"

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The dialog manager's buttons as small as their templates make them.
const char dialogStyle[] = R"(
.tobrinel-dialog button { padding: 0 6px; min-height: 0; min-width: 0; }
.tobrinel-dialog checkbutton { padding: 0; min-height: 0; }
)";

}  // namespace

int main(int argc, char** argv)
{
#if TOBRINEL_LINKS_TCMALLOC
    dropTcmallocAllocationFailures();
#endif
    startViewer();
    openPlugInTargetsOnDesktop();
    askPasswordsInWindow();

    auto app = Gtk::Application::create("org.tobrinel.Window",
                                        Gio::Application::Flags::NON_UNIQUE | Gio::Application::Flags::HANDLES_OPEN);
    app->add_main_option_entry(Gio::Application::OptionType::BOOL, "split", '\0',
                               "Press the plug-in's button once the files are open, as \"Split by page size\" does");
    app->set_option_context_parameter_string("[FILE.pdf…]");
    bool split = false;
    app->signal_handle_local_options().connect(
        [&](const Glib::RefPtr<Glib::VariantDict>& options) {
            split = options->contains("split");
            return -1;
        },
        false);
    std::unique_ptr<ViewerWindow> window;
    auto showWindow = [&] {
        if (window != nullptr)
            return;
        auto style = Gtk::CssProvider::create();
        style->load_from_data(dialogStyle);
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style,
                                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        window = std::make_unique<ViewerWindow>();
        app->add_window(*window);
        window->present();
    };
    app->signal_activate().connect(showWindow);
    app->signal_open().connect([&](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
        showWindow();
        std::vector<std::string> paths;
        for (const Glib::RefPtr<Gio::File>& file : files)
            paths.push_back(file->get_path());
        window->openFiles(paths);
        if (split)
            Glib::signal_idle().connect_once([&] { window->pressPlugInButton(); });
    });
    int status = app->run(argc, argv);
    // The documents close before the plug-ins go.
    window.reset();
    unloadPlugIns();
    return status;
}
