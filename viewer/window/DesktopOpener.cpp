/*
 * Opens a path or address through GIO and reports a failure in a dialog, both for direct callers
 * and, once installed with standInSetOpener, for ShellExecuteA.
 */
#include "viewer/window/DesktopOpener.h"

#include "viewer/window/MessageDialogs.h"
#include "viewer/winapi/StandIn.h"

#include <giomm.h>
#include <glibmm.h>

namespace {

bool openTarget(const char* target) { return openOnDesktop(target); }

}  // namespace

bool openOnDesktop(const std::string& target)
{
    std::string uri = Glib::uri_parse_scheme(target).empty() ? Gio::File::create_for_path(target)->get_uri() : target;
    // GIO can fail by returning false or by throwing; both end in a message and false.
    try {
        if (Gio::AppInfo::launch_default_for_uri(uri))
            return true;
        showMessage("Could not open " + target, false);
    } catch (const Glib::Error& error) {
        showMessage("Could not open " + target + ": " + error.what(), false);
    }
    return false;
}

void openPlugInTargetsOnDesktop() { standInSetOpener(openTarget); }
