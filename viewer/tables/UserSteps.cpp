/*
 * Wraps user actions as procedures taking one untyped pointer, the form runViewerCommand runs;
 * opening a view also needs a result, so its path and view travel in a small struct.
 */
#include "viewer/tables/UserSteps.h"

#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/ToolBar.h"

namespace {

struct OpenCall {
    const std::string& path;
    AVDoc view;
};

void openStep(void* data)
{
    auto* call = static_cast<OpenCall*>(data);
    call->view = openDocumentView(call->path.c_str());
}

}  // namespace

void pressStep(void* button) { pressToolButton(static_cast<AVToolButton>(button)); }

void chooseStep(void* item) { chooseMenuItem(static_cast<AVMenuItem>(item)); }

AVDoc openViewAsUser(const std::string& path)
{
    // The view starts null and stays so if the step ends early.
    OpenCall call = {path, nullptr};
    runViewerCommand(openStep, &call);
    return call.view;
}
