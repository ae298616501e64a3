#include "tests/support/DialogFixtures.h"

#include "host/HostTables.h"
#include "tests/support/LinkedPlugIn.h"
#include "tests/support/PdfFixtures.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/dialogs/TemplateLookup.h"
#include "viewer/dialogs/ViewerWindows.h"


#include <stdexcept>

namespace {

StandInModule moduleOf(const char* compiledResources)
{
    if (!fileExists(compiledResources))
        throw std::runtime_error(std::string("missing ") + compiledResources);
    std::string bytes = readFileBytes(compiledResources);
    return StandInModule{nullptr, compiledResources, {bytes.begin(), bytes.end()}};
}

}  // namespace

StandInModule& extendedTemplateModule()
{
    // Built on the first call and kept until the program ends, so references to it stay valid. If
    // loading throws, the next call tries again.
    static StandInModule module = moduleOf(DIALOG_FIXTURES_RES);
    return module;
}

StandInModule& fixtureModule()
{
    static StandInModule module = moduleOf(TOBRINEL_COMPILED_RESOURCES);
    return module;
}

std::vector<unsigned char> fixtureTemplate(int templateId)
{
    size_t size = 0;
    const unsigned char* bytes = findDialogTemplate(&fixtureModule(), templateId, &size);
    // The plug-in's own templates come first, so a number present in both modules yields the
    // plug-in's.
    if (bytes == nullptr)
        bytes = findDialogTemplate(&extendedTemplateModule(), templateId, &size);
    if (bytes == nullptr)
        throw std::runtime_error("no such fixture template");
    return {bytes, bytes + size};
}

void connectDialogHost()
{
    connectLinkedPlugIn();
    moduleHandle = &fixtureModule();
}

int RecordingUser::modalShowings() const
{
    int count = 0;
    // A modal dialog shown once and redrawn twice counts as one.
    for (const Sight& sight : sights)
        count += sight.modal && !sight.redraw ? 1 : 0;
    return count;
}

void RecordingUser::record(const ADMDialogRec& dialog, bool redraw)
{
    Sight sight{dialog.title, dialog.modal, redraw, {}, {}};
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        // Texts are copied, so later changes to the dialog leave the sight alone. Items sharing a
        // number overwrite each other, and the last one stays.
        sight.texts[item->shape.id] = item->text;
        sight.checked[item->shape.id] = item->checked;
    }
    sights.push_back(sight);
}

void RecordingUser::dialogShown(const ADMDialogRec& dialog)
{
    // Recorded first, so the sight shows the dialog before the scripted user can act on it.
    record(dialog, false);
    ScriptedUser::dialogShown(dialog);
}

void RecordingUser::dialogRedrawn(const ADMDialogRec& dialog)
{
    record(dialog, true);
    ScriptedUser::dialogRedrawn(dialog);
}

void RecordingUser::showNote(const char* message) { notes.push_back(message); }

bool RecordingUser::askConfirm(const char* question)
{
    questions.push_back(question);
    return ScriptedUser::askConfirm(question);
}

UserAtTheViewer::UserAtTheViewer(ScriptedUser& user)
{
    setDialogUser(&user);
    setFrontEnd(&user);
}

UserAtTheViewer::~UserAtTheViewer()
{
    // Both pointers return to null, not to an earlier user, so these scopes must not be nested.
    setDialogUser(nullptr);
    setFrontEnd(nullptr);
}

void writeSizedPdf(const std::string& path, const std::vector<std::pair<double, double>>& pageSizes)
{
    PdfRecipe recipe;
    int number = 0;
    for (const auto& [width, height] : pageSizes) {
        recipe.pages.push_back({width, height});
        // Raised before the bookmark is made, so numbering starts at "Page 1".
        ++number;
        recipe.outline.push_back({"Page " + std::to_string(number), number, {}});
    }
    writePdf(path, recipe);
}
