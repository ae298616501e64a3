// The page tree read from the stored bytes, given any bytes as the objects of
// a file whose catalog names object 2 as the tree's root: the reader may not
// read outside the bytes or fail other than by declining, and a tree it
// accepts must be one libqpdf reads without a word, and read as libqpdf reads
// it: the same pages in the same order, the same inner nodes, what each page
// holds and inherits; and each page as the writer would write it from what
// was read: its extent and references as the writer's own scan finds them,
// what it inherits as libqpdf pushes it into it.
//
// The input is the objects' bodies, numbered 2, 3, ... in order, each ended
// by "endobj"; the file stores them under their headers after the catalog,
// with a cross-reference table that finds each.
#include "tests/support/NumberedPdf.h"
#include "tests/support/PageTreeByLibqpdf.h"
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/document/QpdfDamage.h"
#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/stored/StoredPageTree.h"

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

const std::string_view separator = "endobj";
// More objects than a tree the fuzzer makes needs.
const int mostObjects = 256;

[[noreturn]] void differ(const std::string& what)
{
    std::fprintf(stderr, "fuzz_page_tree: the tree was read from the stored bytes, but %s\n", what.c_str());
    std::abort();
}

// The catalog, then each body of the input as the next object.
std::string fileOf(std::string_view input)
{
    std::map<int, std::string> objects{{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
    for (int number = 2; number <= mostObjects; ++number) {
        size_t end = input.find(separator);
        objects[number] = std::string(input.substr(0, end));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + separator.size());
    }
    return numberedPdf(objects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fileOf(std::string_view(reinterpret_cast<const char*>(data), size));
    QpdfDocument doc;
    doc.qpdf.setSuppressWarnings(true);
    doc.qpdf.setAttemptRecovery(false);
    try {
        doc.qpdf.processMemoryFile("page tree", file.data(), file.size());
    } catch (const std::exception&) {
        return 0;
    }
    StoredOffsets offsets(doc.qpdf.getXRefTable());
    StoredPageTree tree;
    bool accepted = readStoredPageTree(storedBytesOver(file), offsets, QPDFObjGen(2, 0), tree);
    // The viewer's own walk, which also turns down trees listing their pages
    // many times over, before libqpdf's could take all memory.
    try {
        checkPageTree(doc.qpdf);
        doc.pages = &doc.qpdf.getAllPages();
    } catch (const std::exception&) {
        if (accepted)
            differ("libqpdf cannot read it");
        return 0;
    }
    if (!accepted)
        return 0;
    if (doc.qpdf.anyWarnings())
        differ("libqpdf warns of it");
    std::string difference = pageTreeDifference(tree, doc);
    if (!difference.empty())
        differ(difference + " differs from libqpdf's reading");
    if (doc.qpdf.anyWarnings())
        differ("libqpdf warns of a page");
    difference = pageWritingDifference(tree, doc, storedBytesOver(file), offsets);
    if (!difference.empty())
        differ(difference + " differs from what libqpdf's writer would write");
    return 0;
}
