// Outputs of a tagged source keep the logical structure of their own pages,
// whether written straight from the source or from pages copied in.
#include "tests/support/PdfFixtures.h"
#include "tests/support/TaggedPdf.h"
#include "tests/support/ViewerCalls.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <set>
#include <string>
#include <vector>

namespace {

struct Output {
    const char* name;
    std::vector<ASInt32> pages;   // zero-based
    std::set<int> markers;
    std::string structure;
    std::vector<std::string> ids;
    const char* whole;   // the id of an element whose content all lies on the output's pages
};

// A4 takes pages 1 and 3, Letter pages 2 and 4: the table and the paragraph
// that cross page breaks are in both, each with its own rows and parts.
const Output outputs[] = {
    {"A4",
     {0, 2},
     {1, 3},
     "Document[H1#title[p1:0] P[p1:1] Link[p1:2 Link@p1] "
     "Sect[Table#plan-table[TR[TD[p3:0] TD[p3:1]]] Figure(Site plan)[p3:2] P[p3:3]]]",
     {"plan-table", "title"},
     "title"},
    {"Letter",
     {1, 3},
     {2, 4},
     "Document[Sect[Subhead#site[p2:0] Table#plan-table[TR[TH[p2:1] TH[p2:2]] TR[TD[p2:3] TD[p2:4]]] P[p4:0 Link@p4]] "
     "Form[Widget@p4 p4:1]]",
     {"plan-table", "site"},
     "site"},
};

// Counting the output's pages after each insert copies them in, so that the
// output is written from its own copies instead of straight from the source.
const struct Writer {
    const char* name;
    bool copied;
} writers[] = {{"written from the source", false}, {"copied in", true}};

// Each element, reference and the parent tree stored on its own is read from
// the stored bytes where its form is plain, by libqpdf otherwise (strings,
// references written within an element, a /K or /MCID that is a reference);
// in object streams, libqpdf reads them all. Either way the tree reads the same.
const struct Storage {
    const char* name;
    TreeStorage storage;
} storages[] = {{"stored each on its own", {false, false}},
                {"with references, a /K and ids of their own", {false, true}},
                {"in object streams", {true, false}}};

PDDoc makeOutput(PDDoc source, const Output& output, bool copied)
{
    PDDoc target = nullptr;
    EXPECT_EQ(hostError([&] {
                  target = pd().PDDocCreate();
                  for (ASInt32 index : output.pages) {
                      pd().PDDocInsertPages(target, PDLastPage, source, index, 1, 0, nullptr, nullptr, nullptr,
                                            nullptr);
                      if (copied)
                          pd().PDDocGetNumPages(target);
                  }
              }),
              "");
    return target;
}

std::vector<std::string> idsOf(QPDF& pdf)
{
    std::vector<std::string> ids;
    QPDFObjectHandle tree = pdf.getRoot().getKey("/StructTreeRoot").getKey("/IDTree");
    if (tree.isDictionary())
        for (const auto& entry : QPDFNameTreeObjectHelper(tree, pdf))
            ids.push_back(entry.first);
    return ids;
}

// The kept element of that id.
QPDFObjectHandle elementOf(QPDF& pdf, const std::string& id)
{
    QPDFObjectHandle found;
    QPDFObjectHandle tree = pdf.getRoot().getKey("/StructTreeRoot").getKey("/IDTree");
    QPDFNameTreeObjectHelper(tree, pdf).findObject(id, found);
    return found;
}

void expectKeptAround(const std::string& path, const Output& output, const std::string& where)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot");
    EXPECT_EQ(pdf.getRoot().getKey("/MarkInfo").unparse(), "<< /Marked true >>") << where;
    EXPECT_EQ(root.getKey("/RoleMap").unparse(), "<< /Subhead /H2 >>") << where;
    EXPECT_EQ(root.getKey("/ClassMap").unparse(), "<< /grid << /BorderStyle /Solid /O /Table >> >>") << where;
    EXPECT_EQ(idsOf(pdf), output.ids) << where;
    EXPECT_EQ(elementOf(pdf, "plan-table").getKey("/C").unparse(), "/grid") << where;
    if (std::string(output.name) == "A4") {
        EXPECT_EQ(elementOf(pdf, "title").getKey("/Lang").getUTF8Value(), "en-GB") << where;
        QPDFObjectHandle cell = elementOf(pdf, "plan-table").getKey("/K").getArrayItem(0).getKey("/K").getArrayItem(0);
        EXPECT_EQ(cell.getKey("/A").unparse(), "<< /ColSpan 1 /O /Table >>") << where;
    }
}

// Each page's /StructParents and each annotation's /StructParent, by the
// page's marker; with `markers`, of those pages only.
std::vector<std::string> numbersOf(QPDF& pdf, const std::set<int>& markers = {})
{
    std::vector<std::string> numbers;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        std::string marker = std::to_string(readMarker(page.getObjectHandle()));
        if (!markers.empty() && markers.count(std::stoi(marker)) == 0)
            continue;
        numbers.push_back("p" + marker + " " + page.getObjectHandle().getKey("/StructParents").unparse());
        for (QPDFAnnotationObjectHelper annotation : page.getAnnotations())
            numbers.push_back(annotation.getSubtype() + "@p" + marker + " " +
                              annotation.getObjectHandle().getKey("/StructParent").unparse());
    }
    return numbers;
}

// Pages and annotations keep their numbers into the parent tree. Written
// from the source, the output's elements are the source's own: one whose
// content all lies on the output's pages as it stands, one that loses kids
// changed, neither made anew.
void expectSourceObjectsKept(const std::string& source, const std::string& path, const Output& output,
                             const Writer& writer)
{
    QPDF from;
    from.processFile(source.c_str());
    QPDF pdf;
    pdf.processFile(path.c_str());
    EXPECT_EQ(numbersOf(pdf), numbersOf(from, output.markers));
    if (writer.copied)
        return;
    QPDFObjectHandle whole = elementOf(pdf, output.whole);
    EXPECT_EQ(whole.getObjGen(), elementOf(from, output.whole).getObjGen());
    EXPECT_EQ(whole.unparseResolved(), elementOf(from, output.whole).unparseResolved());
    QPDFObjectHandle table = elementOf(pdf, "plan-table");
    EXPECT_EQ(table.getObjGen(), elementOf(from, "plan-table").getObjGen());
    EXPECT_NE(table.getKey("/K").unparse(), elementOf(from, "plan-table").getKey("/K").unparse());
}

TEST(StructureTree, EachOutputKeepsTheStructureOfItsOwnPagesWithEitherWriter)
{
    std::string folder = makeTestFolder();
    for (const Storage& storage : storages) {
        std::string source = folder + "/tagged-" + std::to_string(&storage - storages) + ".pdf";
        writeTaggedPdf(source, {}, storage.storage);
        ASSERT_EQ(structureProblems(source), std::vector<std::string>());
        for (const Writer& writer : writers) {
            AVDoc view = nullptr;
            PDDoc doc = openSource(source, &view);
            ASSERT_NE(doc, nullptr);
            for (const Output& output : outputs) {
                std::string where = std::string(output.name) + ", " + writer.name + ", " + storage.name;
                std::string path = folder + "/" + output.name + (writer.copied ? "-copied" : "") + ".pdf";
                PDDoc target = makeOutput(doc, output, writer.copied);
                ASSERT_EQ(saveAs(target, path), "") << where;
                pd().PDDocClose(target);
                std::string check;
                EXPECT_EQ(qpdfCheck(path, &check), 0) << where << check;
                EXPECT_EQ(describeStructure(path), describeStructure(source, output.markers)) << where;
                EXPECT_EQ(describeStructure(path), output.structure) << where;
                EXPECT_EQ(structureProblems(path), std::vector<std::string>()) << where;
                expectKeptAround(path, output, where);
                SCOPED_TRACE(where);
                expectSourceObjectsKept(source, path, output, writer);
            }
            closeDocumentView(view);
        }
    }
}

}  // namespace
