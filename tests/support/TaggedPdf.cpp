/*
 * Writes a small tagged PDF with qpdf and reads the structure of such a file back. The writer
 * draws the pages from one table of marked content, then builds the elements, the parent tree and
 * the id tree over them by hand, so the ids in both places have to agree. Asked-for damage is
 * worked in while the tree is built, not afterwards in the file. One reader walks the tree from
 * its root and turns it into text; the other first checks the pages against the parent tree,
 * noting what they draw, and then checks the tree against those notes.
 */
#include "tests/support/TaggedPdf.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/PdfTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <regex>

namespace {

using Handle = QPDFObjectHandle;

// Each page's marked content: tag and id, in drawing order; the first piece
// draws the page's marker.
struct Marked {
    // Written before BDC and compared by the checker with the element's /S as it stands, so a
    // mapped role goes by its own name here: Subhead, not H2.
    const char* tag;
    int mcid;
};
// A row's index is the page's zero-based index and its key in the parent tree. Ids count up from 0
// without gaps, because the parent tree's array for the page is indexed by id: on page 2, id 3 is
// the first TD and the fourth entry.
const std::vector<std::vector<Marked>> pageContent = {
    {{"H1", 0}, {"P", 1}, {"Link", 2}},
    {{"Subhead", 0}, {"TH", 1}, {"TH", 2}, {"TD", 3}, {"TD", 4}},
    {{"TD", 0}, {"TD", 1}, {"Figure", 2}, {"P", 3}},
    {{"P", 0}, {"Form", 1}},
};
// Width and height in points, by the same index as pageContent. A page added there needs a size
// here, as makePage looks it up without a check.
const double pageSizes[][2] = {{595, 842}, {612, 792}, {595, 842}, {612, 792}};

Handle makePage(QPDF& pdf, size_t index, Handle font)
{
    Handle page = Handle::parse("<< /Type /Page >>");
    page.replaceKey("/MediaBox", Handle::parse("[0 0 " + std::to_string(pageSizes[index][0]) + " " +
                                               std::to_string(pageSizes[index][1]) + "]"));
    page.replaceKey("/Resources", Handle::parse("<< /Font << >> >>"));
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    std::string text;
    int y = 700;
    for (const Marked& piece : pageContent[index]) {
        std::string words = piece.mcid == 0 ? "Page " + std::to_string(index + 1) : std::string(piece.tag);
        text += "/" + std::string(piece.tag) + " << /MCID " + std::to_string(piece.mcid) + " >> BDC BT /F1 12 Tf 72 " +
                std::to_string(y) + " Td (" + words + ") Tj ET EMC\n";
        y -= 40;
    }
    text += "/Artifact BMC 0 0 10 10 re f EMC\n";
    page.replaceKey("/Contents", pdf.newStream(text));
    page.replaceKey("/StructParents", Handle::newInteger(static_cast<long long>(index)));
    return pdf.makeIndirectObject(page);
}

void addAnnotation(Handle page, Handle annotation)
{
    annotation.replaceKey("/P", page);
    // A missing key reads as null, so the array is made on the first call for a page; page 4 gets
    // two annotations, and the second must not replace the first.
    if (!page.getKey("/Annots").isArray())
        page.replaceKey("/Annots", Handle::newArray());
    page.getKey("/Annots").appendItem(annotation);
}

// The tree's pieces: an element, marked content on a page, an object reference.
struct Tree {
    QPDF& pdf;
    std::vector<Handle> pages;
    bool partsOfTheirOwn;

    Handle part(Handle made) { return partsOfTheirOwn ? pdf.makeIndirectObject(made) : made; }

    // Page 0 leaves out /Pg, for elements that group others or span pages. The extra text is PDF
    // syntax put into the dictionary as it is.
    Handle element(const std::string& type, int page, const std::vector<Handle>& kids, const std::string& extra = "")
    {
        Handle made = pdf.makeIndirectObject(Handle::parse("<< /Type /StructElem " + extra + " >>"));
        made.replaceKey("/S", Handle::newName("/" + type));
        if (page > 0)
            made.replaceKey("/Pg", pages[static_cast<size_t>(page - 1)]);
        made.replaceKey("/K", Handle::newArray(kids));
        // Elements are built from the leaves up, so a kid's /P can be set no earlier than here.
        // The document has no element above it and gets its /P from addStructure.
        for (Handle kid : kids)
            if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/StructElem"))
                kid.replaceKey("/P", made);
        return made;
    }
    // For content on another page than the element's own /Pg, where a bare id would be looked up
    // on the wrong page.
    Handle content(int page, int mcid)
    {
        Handle reference = Handle::parse("<< /Type /MCR >>");
        reference.replaceKey("/Pg", pages[static_cast<size_t>(page - 1)]);
        reference.replaceKey("/MCID", part(Handle::newInteger(mcid)));
        return part(reference);
    }
    Handle object(int page, Handle target)
    {
        Handle reference = Handle::parse("<< /Type /OBJR >>");
        reference.replaceKey("/Pg", pages[static_cast<size_t>(page - 1)]);
        reference.replaceKey("/Obj", target);
        return part(reference);
    }
};

Handle id(int mcid) { return Handle::newInteger(mcid); }

// A link on `page` to `target`, leading into the parent tree by `number`.
Handle addLink(QPDF& pdf, Handle page, Handle target, const std::string& rect, int number)
{
    Handle link = pdf.makeIndirectObject(Handle::parse("<< /Type /Annot /Subtype /Link /Rect " + rect +
                                                       " /Border [0 0 0] /StructParent " + std::to_string(number) +
                                                       " >>"));
    Handle dest = Handle::parse("[null /Fit]");
    dest.setArrayItem(0, target);
    link.replaceKey("/Dest", dest);
    addAnnotation(page, link);
    return link;
}

// The order matters: annotations come first because elements refer to them, then elements from the
// leaves up, then the parent tree, which lists finished elements.
void addStructure(QPDF& pdf, const std::vector<Handle>& pages, const TreeDamage& damage, bool partsOfTheirOwn)
{
    Tree tree{pdf, pages, partsOfTheirOwn};
    Handle link = addLink(pdf, pages[0], pages[2], "[72 600 272 620]", 4);
    Handle widget = pdf.makeIndirectObject(Handle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (value) /Rect [72 500 272 530] /F 4 "
        "/StructParent 5 >>"));
    addAnnotation(pages[3], widget);
    // A link within the paragraph that ends on page 4, so that the part of it
    // there holds an object as well as content of another page.
    Handle back = addLink(pdf, pages[3], pages[1], "[72 400 272 420]", 6);
    Handle form = Handle::parse("<< /DA (/Helv 0 Tf 0 g) >>");
    form.replaceKey("/Fields", Handle::newArray({widget}));
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));

    Handle h1 = tree.element("H1", 1, {id(0)}, "/ID (title) /Lang (en-GB)");
    Handle p1 = tree.element("P", 1, {id(1)}, "/ActualText (Introduction)");
    Handle linkElement = tree.element("Link", 1, {id(2), tree.object(1, link)});
    Handle subhead = tree.element("Subhead", 2, {id(0)}, "/ID (site)");
    std::vector<Handle> rows{
        tree.element("TR", 0, {tree.element("TH", 2, {tree.part(id(1))}), tree.element("TH", 2, {id(2)})}),
        tree.element("TR", 0, {tree.element("TD", 2, {id(3)}), tree.element("TD", 2, {id(4)})}),
        tree.element("TR", 0, {tree.element("TD", 3, {id(0)}, "/A << /O /Table /ColSpan 1 >>"),
                               tree.element("TD", 3, {id(1)})}),
    };
    if (damage.missingKid) {
        Handle gone = pdf.makeIndirectObject(Handle::newDictionary());
        // The object is replaced by null after its reference is in place, so the table names a
        // number with nothing behind it. The rows are then row 1, null, row 2, row 3, which is why
        // row 2 is looked up at index 2 below.
        rows.insert(rows.begin() + 1, gone);
        pdf.replaceObject(gone.getObjGen(), Handle::newNull());
    }
    Handle table = tree.element("Table", 0, rows, "/C /grid /ID (plan-table)");
    Handle figure = tree.element("Figure", 3, {id(2)}, "/Alt (Site plan) /A << /O /Layout /BBox [72 500 272 600] >>");
    // Added to the tree alone: page 3 draws ids 0 to 3, and its array in the parent tree stays at
    // four entries.
    if (damage.farMcid)
        figure.getKey("/K").appendItem(id(5000));
    Handle across = tree.element("P", 3, {id(3), tree.content(4, 0), tree.object(4, back)});
    // The element method makes /K a direct array, so storing it as an object of its own takes this
    // second step.
    across.replaceKey("/K", tree.part(across.getKey("/K")));
    Handle section = tree.element("Sect", 0, {subhead, table, figure, across});
    Handle formElement = tree.element("Form", 4, {tree.object(4, widget), id(1)});
    // A class may be given as an array too.
    Handle document =
        tree.element("Document", 0, {h1, p1, linkElement, section, formElement}, "/Lang (en-GB) /C [/grid]");
    if (damage.loop)
        section.getKey("/K").appendItem(document);

    // The parent tree: each page's ids in order, then the links and the widget.
    std::vector<std::vector<Handle>> ofPage = {
        {h1, p1, linkElement},
        {subhead, rows[0].getKey("/K").getArrayItem(0), rows[0].getKey("/K").getArrayItem(1),
         rows[damage.missingKid ? 2 : 1].getKey("/K").getArrayItem(0),
         rows[damage.missingKid ? 2 : 1].getKey("/K").getArrayItem(1)},
        {rows.back().getKey("/K").getArrayItem(0), rows.back().getKey("/K").getArrayItem(1), figure, across},
        {across, formElement},
    };
    // Keys and values in turn, with keys rising as a number tree requires: 0 to 3 for the pages, 4
    // to 6 for the annotations. A page's value is an array of elements indexed by id, an
    // annotation's is the element itself. The paragraph across the break therefore appears three
    // times: under 2 at id 3, under 3 at id 0, and under 6.
    std::vector<Handle> numbers;
    for (size_t page = 0; page < ofPage.size(); ++page) {
        numbers.push_back(Handle::newInteger(static_cast<long long>(page)));
        numbers.push_back(pdf.makeIndirectObject(Handle::newArray(ofPage[page])));
    }
    numbers.insert(numbers.end(), {Handle::newInteger(4), linkElement, Handle::newInteger(5), formElement,
                                   Handle::newInteger(6), across});
    Handle root = pdf.makeIndirectObject(Handle::parse(
        "<< /Type /StructTreeRoot /ParentTreeNextKey 7 /RoleMap << /Subhead /H2 >> "
        "/ClassMap << /grid << /O /Table /BorderStyle /Solid >> >> >>"));
    root.replaceKey("/K", Handle::newArray({document}));
    document.replaceKey("/P", root);
    root.replaceKey("/ParentTree", pdf.makeIndirectObject(Handle::parse("<< >>")));
    root.getKey("/ParentTree").replaceKey("/Nums", Handle::newArray(numbers));
    // A name tree needs its names in order: plan-table, site, title.
    Handle ids = Handle::newArray({Handle::newString("plan-table"), table, Handle::newString("site"), subhead,
                                   Handle::newString("title"), h1});
    root.replaceKey("/IDTree", Handle::parse("<< >>"));
    root.getKey("/IDTree").replaceKey("/Names", ids);
    pdf.getRoot().replaceKey("/StructTreeRoot", root);
    pdf.getRoot().replaceKey("/MarkInfo", Handle::parse("<< /Marked true >>"));
    pdf.getRoot().replaceKey("/Lang", Handle::newString("en-GB"));
    // The array under key 1 stays in the parent tree, but page 2 no longer leads to it, so
    // structureProblems reports its five pieces.
    if (damage.numberNowhere) {
        Handle page = pages[1];
        page.replaceKey("/StructParents", Handle::newInteger(77));
    }
}

// The page's marked content: id to tag.
std::map<int, std::string> markedContentOf(Handle page)
{
    std::string text = pageContents(page);
    std::map<int, std::string> marked;
    // Matches a property list that holds the id and nothing else, as makePage writes it; an
    // artifact has none and is passed over.
    static const std::regex piece(R"(/(\w+)\s*<<\s*/MCID\s+(\d+)\s*>>\s*BDC)");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), piece); at != std::sregex_iterator(); ++at)
        marked[std::stoi((*at)[2].str())] = (*at)[1].str();
    return marked;
}

struct Describer {
    const std::set<int>& pages;
    std::set<QPDFObjGen> seen;

    bool counts(int marker) const { return pages.empty() || pages.count(marker) > 0; }

    static std::vector<Handle> kidsOf(Handle element)
    {
        Handle kids = element.getKey("/K");
        if (kids.isNull())
            return {};
        return kids.isArray() ? kids.getArrayAsVector() : std::vector<Handle>{kids};
    }

    // "" for an element without content that counts.
    std::string element(Handle item)
    {
        // Direct objects have no number to tell them apart, so just indirect ones are remembered.
        // That is enough to stop a loop, which cannot close without a reference.
        if (!item.isDictionary() || !item.getKey("/S").isName() ||
            (item.isIndirect() && !seen.insert(item.getObjGen()).second))
            return "";
        std::string kids;
        for (Handle kid : kidsOf(item)) {
            std::string text = this->kid(kid, item);
            if (!text.empty())
                kids += (kids.empty() ? "" : " ") + text;
        }
        // With pages {4} the undamaged test file reads as Document[Sect[P[p4:0 Link@p4]]
        // Form[Widget@p4 p4:1]]; the headings, the table and the figure end here.
        if (kids.empty())
            return "";
        // Names come with their slash, which is cut off. The type is the one written in the file:
        // Subhead, not the H2 it is mapped to.
        std::string text = item.getKey("/S").getName().substr(1);
        if (item.getKey("/Alt").isString())
            text += "(" + item.getKey("/Alt").getUTF8Value() + ")";
        if (item.getKey("/ID").isString())
            text += "#" + item.getKey("/ID").getUTF8Value();
        return text + "[" + kids + "]";
    }

    std::string kid(Handle kid, Handle parent)
    {
        // A bare id belongs to the page of the element that lists it, which is why the parent is
        // passed along.
        if (kid.isInteger())
            return content(parent.getKey("/Pg"), kid.getIntValue());
        if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/MCR"))
            return content(kid.getKey("/Pg"), kid.getKey("/MCID").getIntValue());
        if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR")) {
            Handle page = kid.getKey("/Pg");
            int marker = page.isDictionary() ? readMarker(page) : 0;
            if (!counts(marker))
                return "";
            return kid.getKey("/Obj").getKey("/Subtype").getName().substr(1) + "@p" + std::to_string(marker);
        }
        return element(kid);
    }

    std::string content(Handle page, long long mcid)
    {
        int marker = page.isDictionary() ? readMarker(page) : 0;
        return counts(marker) ? "p" + std::to_string(marker) + ":" + std::to_string(mcid) : "";
    }
};

// Whether the element holds this marked content, or this object, among its kids.
bool holds(Handle element, Handle page, long long mcid, Handle object)
{
    // A null object means that the id on the page is looked for; with an object given, the id and
    // the page play no part and the object is matched by number.
    for (Handle kid : Describer::kidsOf(element)) {
        if (object.isNull() && kid.isInteger() && kid.getIntValue() == mcid &&
            element.getKey("/Pg").getObjGen() == page.getObjGen())
            return true;
        if (!kid.isDictionary())
            continue;
        if (object.isNull() && kid.getKey("/Type").isNameAndEquals("/MCR") &&
            kid.getKey("/Pg").getObjGen() == page.getObjGen() && kid.getKey("/MCID").getIntValue() == mcid)
            return true;
        if (!object.isNull() && kid.getKey("/Type").isNameAndEquals("/OBJR") &&
            kid.getKey("/Obj").getObjGen() == object.getObjGen())
            return true;
    }
    return false;
}

struct Checker {
    QPDF& pdf;
    std::vector<std::string> problems;
    // Filled by checkPage, read by checkTreeContent: all pages have to be checked before the tree,
    // or content that is drawn would be reported as missing.
    std::set<std::pair<QPDFObjGen, long long>> drawn;   // page and id of every piece drawn

    // Null stands for a missing number, a missing parent tree and a number not in it alike, so the
    // callers need one test.
    Handle parentOf(Handle holder, const char* key)
    {
        Handle number = holder.getKey(key);
        Handle found;
        Handle tree = pdf.getRoot().getKey("/StructTreeRoot").getKey("/ParentTree");
        if (!number.isInteger() || !tree.isDictionary() ||
            !QPDFNumberTreeObjectHelper(tree, pdf).findObject(number.getIntValue(), found))
            return Handle::newNull();
        return found;
    }

    void checkPage(Handle page, int marker)
    {
        Handle parents = parentOf(page, "/StructParents");
        for (const auto& [mcid, tag] : markedContentOf(page)) {
            // Noted before the checks, so that a piece the parent tree fails to place still counts
            // as drawn.
            drawn.insert({page.getObjGen(), mcid});
            std::string where = "page " + std::to_string(marker) + " id " + std::to_string(mcid);
            Handle element = parents.isArray() ? parents.getArrayItem(mcid) : Handle::newNull();
            if (!element.isDictionary())
                problems.push_back(where + " leads to no element");
            else if (element.getKey("/S").getName() != "/" + tag || !holds(element, page, mcid, Handle::newNull()))
                problems.push_back(where + " leads to " + element.getKey("/S").unparse() + ", which does not hold it");
        }
        Handle annotations = page.getKey("/Annots");
        if (!annotations.isArray())
            return;
        for (Handle annotation : annotations.aitems()) {
            if (!annotation.hasKey("/StructParent"))
                continue;
            Handle element = parentOf(annotation, "/StructParent");
            if (!element.isDictionary() || !holds(element, page, 0, annotation))
                problems.push_back("the annotation on page " + std::to_string(marker) + " leads to no element holding it");
        }
    }

    // Every piece of content that the tree names is drawn by its page.
    void checkTreeContent(Handle element, std::set<QPDFObjGen>& seen)
    {
        // Two paths to an element, or a loop, are checked once. The caller keeps the set, so it
        // holds over all the root's kids.
        if (!element.isDictionary() || (element.isIndirect() && !seen.insert(element.getObjGen()).second))
            return;
        for (Handle kid : Describer::kidsOf(element)) {
            Handle page = element.getKey("/Pg");
            long long mcid = -1;
            if (kid.isInteger()) {
                mcid = kid.getIntValue();
            } else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/MCR")) {
                page = kid.getKey("/Pg");
                mcid = kid.getKey("/MCID").getIntValue();
            } else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR")) {
                // When nothing is found, parentOf gives a direct null with object number 0, which
                // differs from that of an indirect element.
                if (parentOf(kid.getKey("/Obj"), "/StructParent").getObjGen() != element.getObjGen())
                    problems.push_back("an object of the tree does not lead back to its element");
                continue;
            } else {
                checkTreeContent(kid, seen);
                continue;
            }
            // With the far id, the figure's 5000 is looked up on page 3, is not among the ids
            // noted there and is reported; the figure's own id 2 passes.
            if (mcid >= 0 && drawn.count({page.getObjGen(), mcid}) == 0)
                problems.push_back("the tree names id " + std::to_string(mcid) + " on a page that does not draw it");
        }
    }
};

}  // namespace

void writeTaggedPdf(const std::string& path, const TreeDamage& damage, const TreeStorage& storage)
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle font = pdf.makeIndirectObject(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    std::vector<Handle> pages;
    for (size_t index = 0; index < pageContent.size(); ++index)
        pages.push_back(makePage(pdf, index, font));
    pdf.getRoot().replaceKey("/Pages", makePagesNode(pdf, pages, static_cast<int>(pages.size())));
    addStructure(pdf, pages, damage, storage.partsOfTheirOwn);
    QPDFWriter writer(pdf, path.c_str());
    writer.setStaticID(true);
    // By default qpdf keeps the object stream mode of its input, and an empty PDF has no object
    // streams, so they have to be asked for.
    if (storage.inObjectStreams)
        writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
}

std::string describeStructure(const std::string& path, const std::set<int>& pages)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    Describer describer{pages, {}};
    std::string text;
    Handle root = pdf.getRoot().getKey("/StructTreeRoot");
    for (Handle kid : Describer::kidsOf(root)) {
        std::string element = describer.element(kid);
        if (!element.empty())
            text += (text.empty() ? "" : " ") + element;
    }
    return text;
}

std::vector<std::string> structureProblems(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    Checker checker{pdf, {}, {}};
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages())
        checker.checkPage(page.getObjectHandle(), readMarker(page.getObjectHandle()));
    Handle root = pdf.getRoot().getKey("/StructTreeRoot");
    std::set<QPDFObjGen> seen;
    for (Handle kid : Describer::kidsOf(root))
        checker.checkTreeContent(kid, seen);
    // With 7 as the next key, keys 0 to 6 pass and a 7 would be reported. When /ParentTreeNextKey
    // is missing or no integer, all keys are.
    Handle tree = root.getKey("/ParentTree");
    if (tree.isDictionary())
        for (const auto& entry : QPDFNumberTreeObjectHelper(tree, pdf))
            if (!root.getKey("/ParentTreeNextKey").isInteger() ||
                entry.first >= root.getKey("/ParentTreeNextKey").getIntValue())
                checker.problems.push_back("key " + std::to_string(entry.first) + " is not below /ParentTreeNextKey");
    return checker.problems;
}
