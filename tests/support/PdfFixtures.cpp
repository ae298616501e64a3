/*
 * Makes small PDFs from a recipe with libqpdf, and reads a PDF back into plain values that a test
 * can compare. The two halves meet in a marker: each page made here draws "(Page N)", and the
 * reader tells pages by that text, so a page is still known after it has moved to another place or
 * file. Building goes from shared objects to pages, then the page tree, then whatever points at
 * pages; reading first maps page objects to markers, as bookmarks, links and fields are looked up
 * in that map. Faults found while reading are gathered as text in the result. The rest runs the
 * qpdf, pdftoppm and pdfinfo commands, which must be installed.
 */
#include "tests/support/PdfFixtures.h"
#include "tests/support/PdfTree.h"

#include <gtest/gtest.h>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace {

using Handle = QPDFObjectHandle;

// Counts when boxes are inherited: 7 pages then go into nodes of 3, 3 and 1.
const int pagesPerNode = 3;

// The lower left corner is the origin. Sizes keep two decimals, so a width of 595.276 is stored as
// 595.28.
Handle boxOf(const PageSize& size)
{
    return Handle::newArray(std::vector<Handle>{Handle::newInteger(0), Handle::newInteger(0),
                                                Handle::newReal(size.width, 2), Handle::newReal(size.height, 2)});
}

// Compares exactly, before boxOf rounds: 595 and 595.001 differ here though both are written as
// 595.
bool sameSize(const PageSize& a, const PageSize& b) { return a.width == b.width && a.height == b.height; }

// Objects that many pages share.
struct Shared {
    // An indirect object, so pages and form fields refer to one font and do not each carry a copy.
    Handle font;
    Handle hidden;   // layers, when the recipe has them
    Handle own;
};

// Page numbers count from 1, as in the marker.
bool drawsInOwnLayer(const PdfRecipe& recipe, int number)
{
    return std::count(recipe.ownLayerPages.begin(), recipe.ownLayerPages.end(), number) > 0;
}

// Content that goes before the page's text. The names /Hidden and /Own must be those makePage
// enters in /Properties, or the marked content belongs to no layer.
std::string layerDrawing(const PdfRecipe& recipe, int number)
{
    if (!recipe.layers)
        return "";
    // The red bar reaches up to 150 and so lies where the page's text stands at 72; the text is
    // drawn after it and stays on top.
    std::string text = "/OC /Hidden BDC 1 0 0 rg 0 0 2000 150 re f EMC\n";
    if (drawsInOwnLayer(recipe, number))
        text += "/OC /Own BDC 0 0 1 rg 0 200 2000 50 re f EMC\n";
    return text;
}

// Gives an indirect page that no tree holds yet; makePageTree places it. `index` counts from 0,
// the recipe's page numbers from 1.
Handle makePage(QPDF& pdf, const PdfRecipe& recipe, size_t index, const Shared& shared)
{
    int number = static_cast<int>(index) + 1;
    Handle page = Handle::parse("<< /Type /Page >>");
    // Such a page gets no box of its own and relies on makePageTree to put the first page's box on
    // the root. With sizes A4, A3, A4 only the second page states its box.
    bool inherits = recipe.inheritBox && sameSize(recipe.pages[index], recipe.pages.front());
    if (!inherits)
        page.replaceKey("/MediaBox", boxOf(recipe.pages[index]));
    // A raw box overrides the choice above. An empty text takes the box away, so the page inherits
    // one or, without inheritBox, has none at all.
    auto raw = recipe.rawBoxes.find(number);
    if (raw != recipe.rawBoxes.end()) {
        if (raw->second.empty())
            page.removeKey("/MediaBox");
        else
            page.replaceKey("/MediaBox", Handle::parse(raw->second));
    }
    auto unit = recipe.userUnits.find(number);
    if (unit != recipe.userUnits.end())
        page.replaceKey("/UserUnit", Handle::newReal(unit->second, 3));
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey("/F1", shared.font);
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/Font", fonts);
    if (recipe.layers) {
        Handle properties = Handle::newDictionary();
        properties.replaceKey("/Hidden", shared.hidden);
        if (drawsInOwnLayer(recipe, number))
            properties.replaceKey("/Own", shared.own);
        resources.replaceKey("/Properties", properties);
    }
    page.replaceKey("/Resources", resources);
    // readMarker searches for exactly this "(Page N)"; another wording here would make each page
    // read back as 0.
    std::string text = layerDrawing(recipe, number) + "BT /F1 24 Tf 72 72 Td (Page " + std::to_string(number) + ") Tj ET\n";
    page.replaceKey("/Contents", pdf.newStream(text));
    // Must be indirect: the tree, destinations and /P entries refer to the page by its object
    // number.
    return pdf.makeIndirectObject(page);
}

// Gives a flat tree, or with inheritBox one of groups under a root. The extra levels are added to
// the grouped tree alone.
Handle makePageTree(QPDF& pdf, const PdfRecipe& recipe, const std::vector<Handle>& pages)
{
    int total = static_cast<int>(pages.size());
    Handle root;
    if (recipe.inheritBox) {
        std::vector<Handle> groups;
        for (size_t first = 0; first < pages.size(); first += pagesPerNode) {
            size_t end = std::min(pages.size(), first + pagesPerNode);
            std::vector<Handle> group(pages.begin() + first, pages.begin() + end);
            // wrongCounts writes 1 whatever the node holds, so a group of a single page still has
            // a right count.
            groups.push_back(makePagesNode(pdf, group, recipe.wrongCounts ? 1 : static_cast<int>(group.size())));
        }
        root = makePagesNode(pdf, groups, recipe.wrongCounts ? 1 : total);
        // Each round wraps the tree in a node of one kid. With two extra levels a page lies under
        // four nodes: its group, the first root and the two wrappers.
        for (int level = 0; level < recipe.extraTreeLevels; ++level)
            root = makePagesNode(pdf, {root}, total);
        // Set after the wrapping, so the box is on the outermost node and a page finds it only by
        // climbing the whole chain. The check is needed because front() of an empty vector is
        // undefined.
        if (!recipe.pages.empty())
            root.replaceKey("/MediaBox", boxOf(recipe.pages.front()));
    } else {
        root = makePagesNode(pdf, pages, recipe.wrongCounts ? 1 : total);
    }
    return root;
}

// `page` counts from 1; at() throws for a page that is not there, 0 included.
Handle explicitDestination(const std::vector<Handle>& pages, int page, const char* view)
{
    // The text is parsed without a document and so cannot name an object. A null holds the first
    // place until the page is set: "/Fit" gives [null /Fit], then [page /Fit].
    Handle dest = Handle::parse(std::string("[null ") + view + "]");
    dest.setArrayItem(0, pages.at(page - 1));
    return dest;
}

// Links items under `parent` and gives the number of items below it.
int addBookmarks(QPDF& pdf, Handle parent, const std::vector<Bookmark>& items, const std::vector<Handle>& pages)
{
    // Every item is written open, so a count takes in all levels. For A with the kids B and C, A
    // gets /Count 2 and the caller is given 3.
    int count = 0;
    for (const Bookmark& bookmark : items) {
        Handle item = pdf.makeIndirectObject(Handle::newDictionary());
        item.replaceKey("/Title", Handle::newUnicodeString(bookmark.title));
        // A bookmark with page 0 gets no destination, and destinationMarker reads it back as 0.
        if (bookmark.page > 0)
            item.replaceKey("/Dest", explicitDestination(pages, bookmark.page, "/XYZ null null null"));
        appendOutlineChild(parent, item);
        int below = addBookmarks(pdf, item, bookmark.kids, pages);
        // A leaf goes without /Count, which readBookmarks accepts just as it does a count of 0.
        if (below > 0)
            item.replaceKey("/Count", Handle::newInteger(below));
        count += 1 + below;
    }
    return count;
}

// A handle refers to the object and does not copy it, so appending to the array that getKey gives
// changes the page itself.
void addAnnotation(Handle page, Handle annotation)
{
    if (!page.getKey("/Annots").isArray())
        page.replaceKey("/Annots", Handle::newArray());
    page.getKey("/Annots").appendItem(annotation);
}

// A plain link holds its destination in /Dest. A named one goes by a name in its /GoTo action,
// which the name tree in the catalog leads on to the page.
void addLinks(QPDF& pdf, const PdfRecipe& recipe, const std::vector<Handle>& pages)
{
    QPDFNameTreeObjectHelper names = QPDFNameTreeObjectHelper::newEmpty(pdf);
    bool anyNamed = false;
    // Rectangles are 20 high and start 30 apart, 700 to 720 and then 670 to 690, so links on one
    // page do not overlap. The height runs on from page to page.
    double y = 700;
    for (const PageLink& link : recipe.links) {
        Handle annotation = pdf.makeIndirectObject(
            Handle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] >>"));
        annotation.replaceKey("/Rect", Handle::parse("[72 " + std::to_string(y) + " 272 " +
                                                     std::to_string(y + 20) + "]"));
        y -= 30;
        annotation.replaceKey("/P", pages.at(link.from - 1));
        Handle dest = explicitDestination(pages, link.to, "/Fit");
        if (link.named) {
            // Named after the target, so two named links to page 3 share the one entry
            // "to-page-3".
            std::string name = "to-page-" + std::to_string(link.to);
            names.insert(name, dest);
            anyNamed = true;
            Handle action = Handle::parse("<< /S /GoTo >>");
            action.replaceKey("/D", Handle::newString(name));
            annotation.replaceKey("/A", action);
        } else {
            annotation.replaceKey("/Dest", dest);
        }
        addAnnotation(pages.at(link.from - 1), annotation);
    }
    // The tree is hung on the catalog only when a link used it; otherwise nothing leads to it and
    // the writer leaves it out.
    if (anyNamed) {
        Handle namesDict = Handle::newDictionary();
        namesDict.replaceKey("/Dests", names.getObjectHandle());
        pdf.getRoot().replaceKey("/Names", namesDict);
    }
}

// Makes a widget with its appearance already drawn and puts it on the page. It becomes a field, or
// the kid of one, in addFields. Each widget has the same rectangle, so two on one page lie over
// each other.
Handle makeWidget(QPDF& pdf, Handle page, const std::string& value, Handle font)
{
    // The value goes into the PDF string as it is, so it must hold no backslash or unpaired
    // parenthesis.
    Handle appearance = pdf.newStream("/Tx BMC BT /Helv 12 Tf 2 10 Td (" + value + ") Tj ET EMC\n");
    appearance.getDict().replaceKey("/Type", Handle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
    // As large as the widget's /Rect, 272 - 72 by 630 - 600, so the appearance is shown unscaled.
    appearance.getDict().replaceKey("/BBox", Handle::parse("[0 0 200 30]"));
    appearance.getDict().replaceKey("/Resources", Handle::parse("<< /Font << >> >>"));
    // The appearance is a form with resources of its own; without this entry its /Helv would name
    // no font.
    appearance.getDict().getKey("/Resources").getKey("/Font").replaceKey("/Helv", font);
    Handle widget = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Annot /Subtype /Widget /Rect [72 600 272 630] /F 4 >>"));
    widget.replaceKey("/P", page);
    widget.replaceKey("/AP", Handle::newDictionary());
    widget.getKey("/AP").replaceKey("/N", appearance);
    addAnnotation(page, widget);
    return widget;
}

// Makes the node a text field of that name and value.
void makeTextField(Handle field, const std::string& name, const std::string& value)
{
    field.replaceKey("/FT", Handle::newName("/Tx"));
    field.replaceKey("/DA", Handle::newString("/Helv 12 Tf 0 g"));
    field.replaceKey("/T", Handle::newString(name));
    field.replaceKey("/V", Handle::newString(value));
}

// Makes fields in two shapes: one widget that is itself the field, and one field whose widgets are
// its kids on several pages.
void addFields(QPDF& pdf, const PdfRecipe& recipe, const std::vector<Handle>& pages, Handle font)
{
    // With no fields asked for, the catalog gets no /AcroForm at all.
    if (recipe.fieldPages.empty() && recipe.groupFieldPages.empty())
        return;
    Handle fields = Handle::newArray();
    for (int number : recipe.fieldPages) {
        std::string value = "value " + std::to_string(number);
        Handle widget = makeWidget(pdf, pages.at(number - 1), value, font);
        // Field and widget are one dictionary here, so this object is both in /Fields and in the
        // page's /Annots.
        makeTextField(widget, "field" + std::to_string(number), value);
        fields.appendItem(widget);
    }
    if (!recipe.groupFieldPages.empty()) {
        Handle group = pdf.makeIndirectObject(Handle::newDictionary());
        makeTextField(group, "group", "shared value");
        group.replaceKey("/Kids", Handle::newArray());
        for (int number : recipe.groupFieldPages) {
            Handle widget = makeWidget(pdf, pages.at(number - 1), "shared value", font);
            // The widget has no /T or /FT and takes both from the group. readFields therefore
            // reports the name "group" once for each of these widgets.
            widget.replaceKey("/Parent", group);
            group.getKey("/Kids").appendItem(widget);
        }
        fields.appendItem(group);
    }
    // /DA names /Helv, so /DR must hold a font by that name for a viewer that draws the value
    // anew.
    Handle form = Handle::parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> >>");
    form.getKey("/DR").getKey("/Font").replaceKey("/Helv", font);
    form.replaceKey("/Fields", fields);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
}

// Both layers must be in /OCGs to count as layers of the document. /Hidden starts switched off;
// /Own starts on, by /BaseState, and is locked.
void addLayers(QPDF& pdf, const Shared& shared)
{
    Handle properties = Handle::parse("<< /D << /Name (Layers) /BaseState /ON >> >>");
    properties.replaceKey("/OCGs", Handle::newArray({shared.hidden, shared.own}));
    // A handle to the dictionary inside `properties`, so the keys set through it end up in the
    // catalog.
    Handle defaults = properties.getKey("/D");
    defaults.replaceKey("/OFF", Handle::newArray({shared.hidden}));
    defaults.replaceKey("/Locked", Handle::newArray({shared.own}));
    defaults.replaceKey("/Order", Handle::newArray({shared.hidden, shared.own}));
    pdf.getRoot().replaceKey("/OCProperties", properties);
}

// Runs last in buildPdf, so a catalog entry of the recipe replaces what an earlier step wrote
// under the same key, such as /Names. The texts are parsed without a document and must hold direct
// values, not references.
void addDocumentItems(QPDF& pdf, const PdfRecipe& recipe)
{
    for (const auto& [key, text] : recipe.catalog)
        pdf.getRoot().replaceKey(key, Handle::parse(text));
    if (!recipe.info.empty()) {
        Handle info = pdf.makeIndirectObject(Handle::newDictionary());
        for (const auto& [key, text] : recipe.info)
            info.replaceKey(key, Handle::parse(text));
        pdf.getTrailer().replaceKey("/Info", info);
    }
    if (recipe.outputIntent) {
        Handle intent = Handle::parse(
            "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (FOGRA39) /Info (Coated) >>");
        // The stream is filler and no real colour profile: the output intent has its full
        // structure, but no colour can be converted by it.
        Handle profile = pdf.newStream(std::string(128, '\0'));
        profile.getDict().replaceKey("/N", Handle::newInteger(4));
        intent.replaceKey("/DestOutputProfile", profile);
        pdf.getRoot().replaceKey("/OutputIntents", Handle::newArray({intent}));
    }
}

// The order matters: layers come before the pages that name them in /Properties, and pages before
// the outline, links and fields, which hold handles to them.
void buildPdf(QPDF& pdf, const PdfRecipe& recipe)
{
    pdf.emptyPDF();
    Shared shared;
    shared.font = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    if (recipe.layers) {
        shared.hidden = pdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Hidden) >>"));
        shared.own = pdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Own) >>"));
        addLayers(pdf, shared);
    }
    Handle font = shared.font;
    std::vector<Handle> pages;
    for (size_t i = 0; i < recipe.pages.size(); ++i)
        pages.push_back(makePage(pdf, recipe, i, shared));
    // Takes the place of the empty page tree that emptyPDF made.
    pdf.getRoot().replaceKey("/Pages", makePageTree(pdf, recipe, pages));
    if (!recipe.outline.empty()) {
        Handle outlines = pdf.makeIndirectObject(Handle::parse("<< /Type /Outlines >>"));
        // All items are open, so the root's count is that of all bookmarks at every level, as
        // readOutline checks.
        outlines.replaceKey("/Count", Handle::newInteger(addBookmarks(pdf, outlines, recipe.outline, pages)));
        pdf.getRoot().replaceKey("/Outlines", outlines);
    }
    addLinks(pdf, recipe, pages);
    addFields(pdf, recipe, pages, font);
    addDocumentItems(pdf, recipe);
}

void configureWriter(QPDFWriter& writer, const PdfRecipe& recipe)
{
    // A fixed /ID in place of one that changes from run to run, so that one recipe without
    // passwords gives the same bytes each time.
    writer.setStaticID(true);
    // Either password turns encryption on; with the owner's alone the file opens without asking.
    // Of the permissions only assembly depends on the recipe, the others are granted.
    if (!recipe.userPassword.empty() || !recipe.ownerPassword.empty())
        writer.setR6EncryptionParameters(recipe.userPassword.c_str(), recipe.ownerPassword.c_str(), true, true,
                                         !recipe.forbidAssembly, true, true, true, qpdf_r3p_full, true);
}

// ---- reading

struct Reader {
    // Handles read from this document depend on it, so it lives as long as the reading does.
    QPDF pdf;
    // Must be complete before destinations are read; readPdf fills it first.
    std::map<QPDFObjGen, int> markerOf;
    PdfContents contents;

    void problem(const std::string& text) { contents.problems.push_back(text); }
    // Gives 0 for a page without a marker, for a destination that holds no page object, and for a
    // page object that is no longer in the page tree, as when a link still leads to a page taken
    // out.
    int markerOfPage(Handle page) const
    {
        if (!page.isIndirect())
            return 0;
        auto found = markerOf.find(page.getObjGen());
        return found != markerOf.end() ? found->second : 0;
    }
};

}  // namespace

// Joins the page's content streams, decoded, so the text is found whether /Contents is one stream
// or an array.
std::string pageContents(QPDFObjectHandle page)
{
    std::string text;
    Pl_String sink("page contents", nullptr, text);
    QPDFPageObjectHelper(page).pipeContents(&sink);
    return text;
}

// Takes the first marker: "(Page 12) Tj" gives 12, and a page with none gives 0. Text drawn inside
// a form XObject is not looked at.
int readMarker(QPDFObjectHandle page)
{
    std::string text = pageContents(page);
    std::smatch match;
    static const std::regex marker(R"(\(Page (\d+)\))");
    return std::regex_search(text, match, marker) ? std::stoi(match[1].str()) : 0;
}

namespace {

// The nearest /MediaBox going up from the page, or an empty vector when there is none.
std::vector<double> effectiveBox(Handle page)
{
    std::set<QPDFObjGen> seen;
    for (Handle node = page; node.isDictionary(); node = node.getKey("/Parent")) {
        // A /Parent chain that comes back to a node would otherwise never end.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        Handle box = node.getKey("/MediaBox");
        if (box.isArray()) {
            std::vector<double> numbers;
            // An item that is no number becomes 0 and is not dropped, so the result has as many
            // numbers as the array has items.
            for (Handle item : box.aitems())
                numbers.push_back(item.isNumber() ? item.getNumericValue() : 0.0);
            return numbers;
        }
    }
    return {};
}

// A name is looked up in the catalog's /Dests dictionary, a string in the name tree under /Names.
// Gives null when neither has it.
Handle namedDestination(QPDF& pdf, Handle name)
{
    Handle root = pdf.getRoot();
    Handle found;
    if (name.isName() && root.getKey("/Dests").isDictionary())
        found = root.getKey("/Dests").getKey(name.getName());
    Handle names = root.getKey("/Names");
    Handle tree = names.isDictionary() ? names.getKey("/Dests") : Handle::newNull();
    // `found` is uninitialised until a lookup fills it, so isInitialized is asked before anything
    // else.
    if ((!found.isInitialized() || found.isNull()) && name.isString() && tree.isDictionary()) {
        QPDFNameTreeObjectHelper names(tree, pdf);
        names.findObject(name.getUTF8Value(), found);
    }
    // A named destination may be a dictionary that holds the array in /D.
    if (found.isInitialized() && found.isDictionary())
        found = found.getKey("/D");
    return found.isInitialized() ? found : Handle::newNull();
}

// The marker of the page an annotation's or bookmark's destination reaches.
int destinationMarker(Reader& reader, Handle holder)
{
    Handle dest = holder.getKey("/Dest");
    Handle action = holder.getKey("/A");
    // /Dest goes first, and an action counts only when it is a /GoTo; a link to a web address
    // therefore gives 0.
    if (dest.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
        dest = action.getKey("/D");
    if (dest.isName() || dest.isString())
        dest = namedDestination(reader.pdf, dest);
    if (!dest.isArray() || dest.getArrayNItems() < 1)
        return 0;
    return reader.markerOfPage(dest.getArrayItem(0));
}

// Counts the items shown below `item`, going into a kid only where it is open. A with /Count 2 and
// two leaves, followed by a leaf B, gives 4; with /Count -2 on A it gives 2.
int visibleBelow(Handle item, std::set<QPDFObjGen>& seen)
{
    int count = 0;
    for (Handle kid = item.getKey("/First"); kid.isDictionary(); kid = kid.getKey("/Next")) {
        if (!seen.insert(kid.getObjGen()).second)
            break;
        int below = visibleBelow(kid, seen);
        bool open = kid.getKey("/Count").isInteger() && kid.getKey("/Count").getIntValue() > 0;
        count += 1 + (open ? below : 0);
    }
    return count;
}

// Reads the items under `parent` with their kids, and checks each link of the chain against the
// item it was reached from. `seen` is shared by the whole outline, so an item hung in two places
// is noticed as well as a loop.
std::vector<Bookmark> readBookmarks(Reader& reader, Handle parent, std::set<QPDFObjGen>& seen)
{
    std::vector<Bookmark> items;
    Handle previous;
    Handle kid = parent.getKey("/First");
    for (; kid.isDictionary(); kid = kid.getKey("/Next")) {
        if (!seen.insert(kid.getObjGen()).second) {
            reader.problem("outline item " + kid.getObjGen().unparse(' ') + " is reached twice");
            break;
        }
        std::string title = kid.getKey("/Title").isString() ? kid.getKey("/Title").getUTF8Value() : "";
        // Compared by object number, so a missing /Parent is reported too.
        if (kid.getKey("/Parent").getObjGen() != parent.getObjGen())
            reader.problem("bookmark \"" + title + "\" has a wrong /Parent");
        Handle prev = kid.getKey("/Prev");
        // The first item must have no /Prev, and each later one must name the item walked just
        // before it.
        if (previous.isInitialized() ? prev.getObjGen() != previous.getObjGen() : !prev.isNull())
            reader.problem("bookmark \"" + title + "\" has a wrong /Prev");
        // A set of its own: had visibleBelow put the kids in `seen`, the walk into them below
        // would report each as reached twice.
        std::set<QPDFObjGen> countSeen;
        int below = visibleBelow(kid, countSeen);
        Handle count = kid.getKey("/Count");
        // A closed item has a negative count, so with two items below both 2 and -2 are right.
        // With nothing below, /Count must be missing or 0.
        if (below > 0 ? !(count.isInteger() && std::abs(count.getIntValue()) == below)
                      : count.isInteger() && count.getIntValue() != 0)
            reader.problem("bookmark \"" + title + "\" has a wrong /Count");
        items.push_back({title, destinationMarker(reader, kid), readBookmarks(reader, kid, seen)});
        previous = kid;
    }
    if (!kid.isNull())
        reader.problem("an outline /Next or /First is not a dictionary");
    Handle first = parent.getKey("/First");
    Handle last = parent.getKey("/Last");
    if (previous.isInitialized() ? last.getObjGen() != previous.getObjGen() || !first.isDictionary()
                                 : !first.isNull() || !last.isNull())
        reader.problem("an outline /First or /Last does not fit its items");
    return items;
}

void readOutline(Reader& reader)
{
    Handle outlines = reader.pdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return;
    std::set<QPDFObjGen> seen;
    reader.contents.outline = readBookmarks(reader, outlines, seen);
    std::set<QPDFObjGen> countSeen;
    int visible = visibleBelow(outlines, countSeen);
    Handle count = outlines.getKey("/Count");
    // Unlike an item's, the root's count has no closed form and must be positive.
    if (visible > 0 && !(count.isInteger() && count.getIntValue() == visible))
        reader.problem("the outline root has a wrong /Count");
}

// Needs the full marker map, since a link may lead to a later page. A link whose destination
// cannot be followed is still listed, with 0 as its target.
void readAnnotations(Reader& reader, Handle page)
{
    Handle annotations = page.getKey("/Annots");
    if (!annotations.isArray())
        return;
    int marker = reader.markerOfPage(page);
    for (Handle annotation : annotations.aitems()) {
        if (!annotation.isDictionary())
            continue;
        if (annotation.getKey("/P").getObjGen() != page.getObjGen())
            reader.problem("an annotation on page " + std::to_string(marker) + " does not name its page in /P");
        if (annotation.getKey("/Subtype").isNameAndEquals("/Link"))
            reader.contents.links.push_back({marker, destinationMarker(reader, annotation)});
    }
}

// Fields are told apart by object number, so they are taken to be indirect. The set is both the
// result and the guard against /Kids that loop.
void collectFields(Handle field, std::set<QPDFObjGen>& reachable)
{
    if (!field.isDictionary() || !reachable.insert(field.getObjGen()).second)
        return;
    Handle kids = field.getKey("/Kids");
    if (kids.isArray())
        for (Handle kid : kids.aitems())
            collectFields(kid, reachable);
}

// Holds the form and the pages against each other both ways: a widget reached from /Fields must be
// on some page, and a widget on a page must be reached from /Fields.
void readFields(Reader& reader)
{
    std::set<QPDFObjGen> onPages;
    for (Handle page : reader.pdf.getAllPages())
        if (page.getKey("/Annots").isArray())
            for (Handle annotation : page.getKey("/Annots").aitems())
                onPages.insert(annotation.getObjGen());
    std::set<QPDFObjGen> reachable;
    Handle form = reader.pdf.getRoot().getKey("/AcroForm");
    Handle fields = form.isDictionary() ? form.getKey("/Fields") : Handle::newNull();
    if (fields.isArray())
        for (Handle field : fields.aitems())
            collectFields(field, reachable);
    for (QPDFObjGen field : reachable) {
        Handle node = reader.pdf.getObject(field);
        if (node.getKey("/Subtype").isNameAndEquals("/Widget") && onPages.count(field) == 0)
            reader.problem("a widget in /AcroForm is on no page");
    }
    QPDFAcroFormDocumentHelper forms(reader.pdf);
    for (Handle page : reader.pdf.getAllPages()) {
        for (QPDFAnnotationObjectHelper widget : forms.getWidgetAnnotationsForPage(QPDFPageObjectHelper(page))) {
            // The full name joins the names up the /Parent chain, so a widget without /T is listed
            // under its parent's name.
            QPDFFormFieldObjectHelper field = forms.getFieldForAnnotation(widget);
            int marker = reader.markerOfPage(page);
            if (reachable.count(widget.getObjectHandle().getObjGen()) == 0)
                reader.problem("a widget on page " + std::to_string(marker) + " has no field in /AcroForm");
            reader.contents.fields.push_back({field.getFullyQualifiedName(), marker});
        }
    }
}

// Pairs such as "cm" and "iv" stand in the table as digits of their own, greatest first, so taking
// away the largest that fits is enough: 1994 gives m, cm, xc, iv. Numbers below 1 give an empty
// text.
std::string romanNumeral(long long number)
{
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    std::string text;
    for (const auto& [value, letters] : digits)
        for (; number >= value; number -= value)
            text += letters;
    return text;
}

// A label as readers show it: the prefix, then the number in the range's style.
std::string labelText(Handle label)
{
    // Without /S the label is the prefix alone, and without /St the number is 1.
    std::string text = label.getKey("/P").isString() ? label.getKey("/P").getUTF8Value() : "";
    long long number = label.getKey("/St").isInteger() ? label.getKey("/St").getIntValue() : 1;
    std::string style = label.getKey("/S").isName() ? label.getKey("/S").getName() : "";
    if (style == "/D")
        text += std::to_string(number);
    else if (style == "/r" || style == "/R") {
        std::string roman = romanNumeral(number);
        if (style == "/R")
            std::transform(roman.begin(), roman.end(), roman.begin(), ::toupper);
        text += roman;
    } else if (style == "/a" || style == "/A") {
        // After z the letter is doubled: 26 gives "z", 27 gives "aa" and 28 "bb". This needs a
        // number of at least 1.
        char letter = static_cast<char>((style == "/a" ? 'a' : 'A') + (number - 1) % 26);
        text += std::string(static_cast<size_t>((number - 1) / 26 + 1), letter);
    }
    return text;
}

void readLabels(Reader& reader, size_t pageCount)
{
    QPDFPageLabelDocumentHelper labels(reader.pdf);
    if (!labels.hasPageLabels())
        return;
    // libqpdf counts pages from 0 and gives a label whose /St is already the number of this very
    // page, so labelText need not know where the range starts.
    for (size_t i = 0; i < pageCount; ++i)
        reader.contents.labels.push_back(labelText(labels.getLabelForPage(static_cast<long long>(i))));
}

// Inside single quotes the shell takes each character as it is, except the quote itself. That one
// closes the text, is added escaped, and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// objects[i] becomes object i + 1, and the first must be the catalog, as the trailer names 1 0 R.
// The texts are written unchecked, so a test can give broken ones.
void writeObjectsPdf(const std::string& path, const std::vector<std::string>& objects)
{
    std::string file = "%PDF-1.4\n";
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        // A cross-reference entry is exactly 20 bytes, here with one more for the closing null.
        // The offset is the file's size before the object is added: the first is 0000000009, after
        // the nine bytes of the header.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", file.size());
        xref += entry;
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Taken before the table is appended, as startxref must give the place where the table begins.
    std::string start = std::to_string(file.size());
    file += xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            start + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << file;
}

void writePdf(const std::string& path, const PdfRecipe& recipe)
{
    QPDF pdf;
    buildPdf(pdf, recipe);
    QPDFWriter writer(pdf, path.c_str());
    configureWriter(writer, recipe);
    writer.write();
}

// Opens the file without a password. The result goes to a second file because libqpdf still reads
// objects from the first while it writes.
void editPdf(const std::string& path, const std::function<void(QPDF&)>& change)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    change(pdf);
    // The writer keeps the name it is given until it is done.
    const std::string edited = path + ".edited";
    QPDFWriter writer(pdf, edited.c_str());
    writer.write();
    // Done after write(), so the old file stays in place if the change or the writing throws.
    std::filesystem::rename(edited, path);
}

// Puts a note and its popup on page `notePage`, counted from 1, and on page 1 an annotation that
// refers to one of them through `key`. The flags decide which further ways lead from page 1 to the
// note's page.
void addNoteNamedFromPage1(const std::string& path, int notePage, const std::string& key, bool namePage,
                           bool noteNamesPage)
{
    editPdf(path, [&](QPDF& pdf) {
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle page = pages.at(static_cast<size_t>(notePage - 1));
        QPDFObjectHandle note = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /Rect [72 72 92 92] /Contents (note) >>"));
        QPDFObjectHandle popup = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Popup /Rect [92 92 200 150] >>"));
        note.replaceKey("/Popup", popup);
        popup.replaceKey("/Parent", note);
        // Without these entries neither the note nor its popup leads to the page they are on.
        if (noteNamesPage) {
            note.replaceKey("/P", page);
            popup.replaceKey("/P", page);
        }
        if (!page.getKey("/Annots").isArray())
            page.replaceKey("/Annots", QPDFObjectHandle::newArray());
        page.getKey("/Annots").appendItem(note);
        page.getKey("/Annots").appendItem(popup);
        // /Parent belongs to a popup, so for that key the annotation on page 1 is a popup itself.
        QPDFObjectHandle from = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            key == "/Parent" ? "<< /Type /Annot /Subtype /Popup /Rect [72 72 92 92] /Contents (from page 1) >>"
                             : "<< /Type /Annot /Subtype /Text /Rect [72 72 92 92] /Contents (from page 1) >>"));
        from.replaceKey("/P", pages[0]);
        from.replaceKey(key, key == "/Popup" ? popup : note);
        // A key that PDF does not define, giving a direct way from the annotation on page 1 to the
        // other page.
        if (namePage)
            from.replaceKey("/OtherWritersPage", page);
        if (!pages[0].getKey("/Annots").isArray())
            pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray());
        pages[0].getKey("/Annots").appendItem(from);
    });
}

// /IRT makes the annotation on page 1 a reply to the note on page 2. The file needs two pages, or
// at() throws.
void addReplyAcrossPages(const std::string& path) { addNoteNamedFromPage1(path, 2, "/IRT", true); }

// Writes a good file in memory and stores only its first half. The startxref at the end is lost,
// so a reader has to find the objects without it.
void writeDamagedPdf(const std::string& path)
{
    PdfRecipe recipe;
    recipe.pages = {{595, 842}, {612, 792}, {595, 842}};
    QPDF pdf;
    buildPdf(pdf, recipe);
    QPDFWriter writer(pdf);
    configureWriter(writer, recipe);
    writer.setOutputMemory();
    writer.write();
    // The buffer can be had only once write() has finished.
    std::shared_ptr<Buffer> whole = writer.getBufferSharedPointer();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole->getBuffer()), static_cast<std::streamsize>(whole->getSize() / 2));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// Throws when libqpdf cannot open the file; lesser faults end up in the result's problems.
PdfContents readPdf(const std::string& path, const std::string& password)
{
    Reader reader;
    // Keeps warnings from being printed; they are still collected for the end of this function.
    reader.pdf.setSuppressWarnings(true);
    reader.pdf.processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
    const std::vector<Handle>& pages = reader.pdf.getAllPages();
    // Runs through all pages before anything else is read, as a bookmark or a link on page 1 may
    // lead to the last page.
    for (Handle page : pages) {
        int marker = readMarker(page);
        reader.markerOf[page.getObjGen()] = marker;
        reader.contents.markers.push_back(marker);
        reader.contents.boxes.push_back(effectiveBox(page));
    }
    readOutline(reader);
    for (Handle page : pages)
        readAnnotations(reader, page);
    readFields(reader);
    readLabels(reader, pages.size());
    // Asked for last: libqpdf reads objects when they are first used, so the steps above can still
    // bring up warnings.
    for (const QPDFExc& warning : reader.pdf.getWarnings())
        reader.problem(warning.what());
    return reader.contents;
}

// One line for comparing: A on page 1 with the kid B on page 2 gives "A->1 [B->2; ]; ".
std::string describeOutline(const std::vector<Bookmark>& outline)
{
    std::ostringstream text;
    for (const Bookmark& item : outline) {
        text << item.title << "->" << item.page;
        if (!item.kids.empty())
            text << " [" << describeOutline(item.kids) << "]";
        text << "; ";
    }
    return text.str();
}

// Gives "1->3; 2->1; " and leaves out whether a link is named, which the reader does not record.
std::string describeLinks(const std::vector<PageLink>& links)
{
    std::ostringstream text;
    for (const PageLink& link : links)
        text << link.from << "->" << link.to << "; ";
    return text.str();
}

namespace {

// Runs the shell command; its exit status, and what it printed in text.
int runCommand(const std::string& command, std::string& text)
{
    // The pipe carries standard output only; a caller that wants the error messages adds 2>&1 to
    // its command.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    char chunk[4096];
    size_t got;
    // Reads to the end before closing, or a command with much output could not finish writing it.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        text.append(chunk, got);
    int status = pclose(pipe);
    // -1 stands for a command ended by a signal. A program that is not installed gives the shell's
    // 127 and no exception.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Gives qpdf's own exit status: 0 when it finds nothing, 2 for errors, 3 for warnings only.
// `output` may be null.
int qpdfCheck(const std::string& path, std::string* output)
{
    std::string text;
    int status = runCommand("qpdf --check " + shellQuoted(path) + " 2>&1", text);
    if (output != nullptr)
        *output = text;
    return status;
}

// The image's bytes, which pdftoppm prints when it is given no output name. At 9 dots per inch an
// A4 page is about 75 pixels wide.
std::string renderPage(const std::string& path, int page)
{
    std::string number = std::to_string(page);
    std::string image;
    // Error messages are not joined to the output here, as they would end up among the image's
    // bytes.
    std::string command = "pdftoppm -q -r 9 -f " + number + " -l " + number + " " + shellQuoted(path);
    if (runCommand(command, image) != 0 || image.empty())
        throw std::runtime_error("pdftoppm cannot draw page " + number + " of " + path);
    return image;
}

std::string structureText(const std::string& path)
{
    std::string text;
    if (runCommand("pdfinfo -struct-text " + shellQuoted(path) + " 2>&1", text) != 0)
        throw std::runtime_error("pdfinfo cannot read " + path + ": " + text);
    // Object numbers change when a file is rewritten. With "Object 12 0" cut to "Object", the
    // texts of two files can be compared for their structure.
    static const std::regex objectNumber(R"(Object \d+ \d+)");
    return std::regex_replace(text, objectNumber, "Object");
}

// Gives an empty folder named after the running test. A second call in the same test clears what
// the first one's folder held; outside a test all callers share one name.
std::string makeTestFolder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tobrinel-test";
    if (test != nullptr)
        name += std::string("-") + test->test_suite_name() + "-" + test->name();
    // Names of parameterised tests contain slashes, which would make nested folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}
