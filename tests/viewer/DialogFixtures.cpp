/*
 * Gives the dialog tests their resources, a recording user and PDF files to work on. Compiled
 * resource files are loaded once into module records, and connectDialogHost makes one of these the
 * module in use. RecordingUser notes what each dialog held at every showing and redraw, then hands
 * the event on to ScriptedUser. UserAtTheViewer registers such a user as dialog user and front end
 * for as long as it lives.
 */
#include "DialogFixtures.h"

#include "DialogManager.h"
#include "HostTables.h"
#include "LinkedPlugIn.h"
#include "SweetPea.h"
#include "TemplateLookup.h"
#include "ViewerWindows.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

StandInModule moduleOf(const char* compiledResources)
{
    std::ifstream file(compiledResources, std::ios::binary);
    if (!file)
        throw std::runtime_error(std::string("missing ") + compiledResources);
    // The stream buffer iterators take every byte as it is; formatted reading would skip bytes
    // that look like white space.
    return StandInModule{nullptr, compiledResources,
                         {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
}

}  // namespace

StandInModule& extendedTemplateModule()
{
    // Loaded at the first call and kept until the program ends, so a pointer to it, such as
    // moduleHandle, stays valid. If the loading throws, the next call tries again.
    static StandInModule module = moduleOf(DIALOG_FIXTURES_RES);
    return module;
}

StandInModule& fixtureModule()
{
    static StandInModule module = moduleOf(TOBRINEL_COMPILED_RESOURCES);
    return module;
}

// Looks in the plug-in's own resources first, so an id present in both modules gives the plug-in's
// template. The extended fixtures are tried only after that.
std::vector<unsigned char> fixtureTemplate(int templateId)
{
    size_t size = 0;
    const unsigned char* bytes = findDialogTemplate(&fixtureModule(), templateId, &size);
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
    for (const Sight& sight : sights)
        count += sight.modal && !sight.redraw ? 1 : 0;
    return count;
}

// Copies the texts and checks, because the dialog goes on changing and may be gone when a test
// looks. Items that share an id overwrite each other, and the last one stays.
void RecordingUser::record(const ADMDialogRec& dialog, bool redraw)
{
    Sight sight{dialog.title, dialog.modal, redraw, {}, {}};
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        sight.texts[item->shape.id] = item->text;
        sight.checked[item->shape.id] = item->checked;
    }
    sights.push_back(sight);
}

void RecordingUser::dialogShown(const ADMDialogRec& dialog)
{
    // Recorded before the base class takes its turn, so the sight holds the dialog as it was
    // shown. A redraw keeps the same order.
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
    // Only the question is kept here; the answer still comes from ScriptedUser.
    questions.push_back(question);
    return ScriptedUser::askConfirm(question);
}

// Registers plain pointers, so the user has to outlive this object. Tests declare the user first,
// and reverse destruction then clears both registrations in time.
UserAtTheViewer::UserAtTheViewer(ScriptedUser& user)
{
    setDialogUser(&user);
    setFrontEnd(&user);
}

UserAtTheViewer::~UserAtTheViewer()
{
    setDialogUser(nullptr);
    setFrontEnd(nullptr);
}

std::string makeTempDirectory()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as not set. mkdtemp replaces the six X in place, which is why the
    // string itself can be returned as the name.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tobrinel-dialogs-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

// Writes empty pages of the given widths and heights, in points, each with an outline entry "Page
// 1", "Page 2" and so on that leads to it.
void writePdf(const std::string& path, const std::vector<std::pair<double, double>>& pageSizes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    QPDFObjectHandle previous;
    int number = 0;
    for (const auto& [width, height] : pageSizes) {
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        pages.addPage(QPDFPageObjectHelper(page), false);
        // Read back from the page tree, so that the entry's destination refers to the page object
        // the document really holds.
        QPDFObjectHandle added = pages.getAllPages().back().getObjectHandle();
        QPDFObjectHandle mark = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        mark.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("Page " + std::to_string(++number)));
        mark.replaceKey("/Parent", outlines);
        // The parsed text cannot name the page object, so null keeps its place until the next line
        // puts the reference in.
        mark.replaceKey("/Dest", QPDFObjectHandle::parse("[null /Fit]"));
        mark.getKey("/Dest").setArrayItem(0, added);
        // Entries form a doubly linked list under the outline root: the first becomes /First,
        // later ones are joined both ways with the one before, and /Last moves on each time.
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", mark);
            mark.replaceKey("/Prev", previous);
        } else {
            outlines.replaceKey("/First", mark);
        }
        outlines.replaceKey("/Last", mark);
        previous = mark;
    }
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(number));
    // Without pages there are no entries, and the catalog gets no outline at all.
    if (number > 0)
        pdf.getRoot().replaceKey("/Outlines", outlines);
    QPDFWriter writer(pdf, path.c_str());
    // Derives the file's ID from its contents instead of the time and the name, so equal pages
    // give equal files.
    writer.setDeterministicID(true);
    writer.write();
}
