// The page tree read from the stored bytes gives what libqpdf's reading of
// the same file gives, page by page; any tree that libqpdf would read
// otherwise, or with a word to say, is left to libqpdf.
#include "tests/support/NumberedPdf.h"
#include "tests/support/PageTreeByLibqpdf.h"
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/document/QpdfDamage.h"
#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/stored/StoredPageTree.h"

#include <gtest/gtest.h>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <string>

namespace {

// Two pages under the root, and what a row changes of them.
std::map<int, std::string> tree(const std::map<int, std::string>& changes = {})
{
    // The two pages differ in size, so that a reading that swaps them or takes one for the other
    // shows in the comparison.
    std::map<int, std::string> objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 1191] >>"},
    };
    // A number already there has its object replaced whole, and a new number adds one. A row that
    // changes page 3 must therefore write out its /Parent and /MediaBox again if it wants them.
    for (const auto& [number, text] : changes)
        objects[number] = text;
    return objects;
}

// Page 3 under a node of its own, object 5 as given, and what a row changes
// beside.
std::map<int, std::string> nested(const std::string& node, std::map<int, std::string> changes = {})
{
    // emplace leaves an entry that is already there, so a row's own object goes before these
    // defaults: the node listed twice brings its own object 2 with three kids and /Count 3. The
    // map is taken by value so that it can be filled up here.
    changes.emplace(2, "<< /Type /Pages /Kids [5 0 R 4 0 R] /Count 2 >>");
    changes.emplace(3, "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 595 842] >>");
    changes.emplace(5, node);
    return tree(changes);
}

// This and the text below must stand above the rows, which are built from them: objects of one
// file are initialized in the order they are defined.
const std::string node = "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>";
// Left open on purpose. A row adds its keys and the closing brackets, as in page3 + "/Rotate 90
// /Rotate 0 >>".
const std::string page3 = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] ";

// The file as libqpdf's writer writes it with object streams: the page tree
// among their objects, a cross-reference stream to find them.
std::string packed(const std::string& file)
{
    QPDF pdf;
    // libqpdf reads from these bytes as it needs them and does not copy them, so `file` has to
    // outlive `pdf`.
    pdf.processMemoryFile("loose", file.data(), file.size());
    QPDFWriter writer(pdf);
    // The place and the mode of the output must be set before write(), and the buffer can be
    // fetched only after it.
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Copied with its size, as the compressed streams may hold zero bytes that would end a plain C
    // string.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// A file given by its objects, and whether its tree must be read from the stored bytes. `read` has
// no default, so every row says which it expects.
struct Row {
    const char* name;
    std::map<int, std::string> objects;
    bool read;            // false: left to libqpdf
    bool pack = false;    // the objects in object streams
};

// Most refused rows differ from an accepted tree in one point, so that the refusal has one cause.
// In the nested tree, page 3 takes [0 0 100 200] from node 5 and not the root's box, page 4 takes
// the root's [0 0 612 792], and page 6 keeps its own; the root's /Count is 3, for the pages below
// it, though it has two kids. The two deep trees stand on either side of the limit, one level
// apart.
const Row rows[] = {
    {"a flat tree", tree(), true},
    {"a page's user unit, annotations and number in the structure tree",
     tree({{3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.5 -.5] /UserUnit 2.5 /Annots [5 0 R] "
               "/StructParents 7 >>"},
           {5, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>"}}),
     true},
    {"nested: boxes inherited from the nearest node, and a page's own",
     tree({{2, "<< /Type /Pages /Kids [5 0 R 4 0 R] /Count 3 /MediaBox [0 0 612 792] >>"},
           {5, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 6 0 R] /Count 2 /MediaBox [0 0 100 200] >>"},
           {3, "<< /Type /Page /Parent 5 0 R >>"},
           {4, "<< /Type /Page /Parent 2 0 R >>"},
           {6, "<< /Type /Page /Parent 5 0 R /MediaBox [1 2 3 4.25] >>"}}),
     true},
    {"a node that holds /Resources",
     tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /Resources << /Font << /F1 5 0 R >> >> >>"},
           {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}}),
     true},
    {"nulls, which read as no key",
     tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 400] /Rotate null >>"},
           {3, "<< /Type /Page /Parent 2 0 R /Annots null /StructParents null /Kids null >>"}}),
     true},
    // libqpdf puts the inherited box in place of the null; written as
    // stored, the page would hold both.
    {"a page's null where it inherits",
     tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 400] >>"},
           {3, "<< /Type /Page /Parent 2 0 R /MediaBox null >>"}}),
     false},
    {"what pages inherit: resources as an object and where they stand, a rotation, a crop box",
     nested("<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 /Rotate 90 /CropBox [0 0 10 10] "
            "/Resources << /Font << /F1 6 0 R >> >> >>",
            {{2, "<< /Type /Pages /Kids [5 0 R 4 0 R] /Count 2 /Resources 7 0 R /Rotate 180 >>"},
             {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
             {7, "<< /Font << /F1 6 0 R >> >>"}}),
     true},
    {"values that read as none: a box, a unit and a number in the structure tree not so",
     tree({{3, "<< /Type /Page /Parent 2 0 R /MediaBox 612 /UserUnit (2) /StructParents 1.5 >>"}}), true},
    {"a tree as deep as libqpdf's walk allows", deepPageTree(deepestPageTree - 1, false), true},

    {"a tree deeper than libqpdf's walk allows", deepPageTree(deepestPageTree, false), false},
    {"a page listed twice", tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R] /Count 3 >>"}}), false},
    {"a node listed twice", nested(node, {{2, "<< /Type /Pages /Kids [5 0 R 4 0 R 5 0 R] /Count 3 >>"}}), false},
    {"a node listing itself", nested("<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 1 >>"), false},
    {"a kid that is direct",
     tree({{2, "<< /Type /Pages /Kids [3 0 R << /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>] /Count 2 >>"}}),
     false},
    {"a page whose /Type is /Pages", tree({{3, "<< /Type /Pages /Parent 2 0 R /MediaBox [0 0 595 842] >>"}}), false},
    {"a node whose /Type is /Page", nested("<< /Type /Page /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"), false},
    {"a page without /Type", tree({{3, "<< /Parent 2 0 R /MediaBox [0 0 595 842] >>"}}), false},
    {"a /Parent that is not the node the page hangs under", nested(node, {{3, page3 + ">>"}}), false},
    {"a root with a /Parent", tree({{2, "<< /Type /Pages /Parent 1 0 R /Kids [3 0 R 4 0 R] /Count 2 >>"}}), false},
    {"a box given by reference", tree({{3, "<< /Type /Page /Parent 2 0 R /MediaBox 5 0 R >>"}, {5, "[0 0 595 842]"}}),
     false},
    {"objects in object streams", tree(), false, true},
    {"a key given twice", tree({{3, page3 + "/Rotate 90 /Rotate 0 >>"}}), false},
    {"a key given twice in a dictionary within", tree({{3, page3 + "/Resources << /Font 5 0 R /Font 6 0 R >> >>"}}),
     false},
    {"a name with a # escape", tree({{3, page3 + "/Tabs /#53 >>"}}), false},
    {"a comment inside the dictionary", tree({{3, page3 + "% a word\n>>"}}), false},
    {"a page that is a stream", tree({{3, page3 + "/Length 0 >>\nstream\n\nendstream"}}), false},
};

TEST(StoredPageTree, ReadsWhatLibqpdfReadsOrLeavesTheTreeToIt)
{
    for (const Row& row : rows) {
        // Declared before `doc`, and so destroyed after it: libqpdf goes on reading from this text
        // for as long as the document lives.
        std::string file = numberedPdf(row.objects);
        if (row.pack)
            file = packed(file);
        QpdfDocument doc;
        // Only keeps warnings from being printed. They are still recorded, which the check of
        // anyWarnings() below relies on.
        doc.qpdf.setSuppressWarnings(true);
        doc.qpdf.processMemoryFile(row.name, file.data(), file.size());
        // The offsets come from the table libqpdf has just read, so both readings look for an
        // object in the same place.
        StoredOffsets offsets(doc.qpdf.getXRefTable());
        // Looked up and not taken to be 2 0, since a packed file has been written anew and may
        // number its objects otherwise.
        QPDFObjGen root = doc.qpdf.getRoot().getKey("/Pages").getObjGen();
        if (row.pack) {
            // Type 2 is an object held in an object stream. Without this check the row could be
            // refused for some other reason and still pass.
            ASSERT_EQ(offsets.find(root)->getType(), 2) << row.name;
        }
        StoredPageTree read;
        EXPECT_EQ(readStoredPageTree(storedBytesOver(file), offsets, root, read), row.read) << row.name;
        // For a tree left to libqpdf the refusal is all that is checked; what `read` holds by then
        // is not looked at.
        if (!row.read)
            continue;
        checkPageTree(doc.qpdf);
        // Points to the list libqpdf keeps inside the document, so it is good only while doc.qpdf
        // lives.
        doc.pages = &doc.qpdf.getAllPages();
        // Asked only after libqpdf has walked the pages, as that is when it would complain of the
        // tree. An accepted tree must give no warning, or the reading from stored bytes would pass
        // over it in silence.
        EXPECT_FALSE(doc.qpdf.anyWarnings()) << row.name;
        // Both comparisons give their finding as text, empty when there is none, so a failure
        // prints what differs.
        EXPECT_EQ(pageTreeDifference(read, doc), "") << row.name;
        EXPECT_EQ(pageWritingDifference(read, doc, storedBytesOver(file), offsets), "") << row.name;
    }
}

}  // namespace
