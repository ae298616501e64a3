// make_bench_pdf OUT.pdf PAGES [plain] [reversed|shuffled] [tagged]: a mixed-size PDF
// for timing the split, made with libqpdf. Pages of five sizes in a fixed
// pseudo-random mix, each with text of its own, fonts and images shared by
// all pages, a two-level page tree, and a bookmark for every page, under a
// chapter per 1000 bookmarks. Bookmarks follow the pages; with "reversed" they
// run from the last page to the first, with "shuffled" they come in a fixed
// pseudo-random order. Streams are compressed, as most producers write them;
// with "plain" they are not, as simple producers write them, and pages carry
// less text, so that files of both kinds are about the same size. With
// "tagged" each page's content is one paragraph of a structure tree, under a
// section per 1000 pages, under one document element.
//
// make_bench_pdf OUT.pdf PAGES images: a scanned drawing set, each page
// drawing one uncompressed image of 10 MB, in four sizes from A4 to A0 in a
// fixed pseudo-random mix (tests/support/ImagePdf.h).
#include "tests/support/ImagePdf.h"
#include "tests/support/PdfTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Handle = QPDFObjectHandle;

const int pagesPerNode = 100;
const size_t bookmarksPerChapter = 1000;
const size_t pagesPerSection = 1000;
// Lines of text per page, for files of about 630 bytes a page.
const int compressedLines = 11;
const int plainLines = 4;

struct Size {
    int width;
    int height;
    int weight;   // in twentieths of the pages
};

const Size sizes[] = {{595, 842, 12}, {612, 792, 4}, {842, 1191, 2}, {612, 1008, 1}, {842, 595, 1}};

const char* const words[] = {"split", "page", "size", "class", "viewer", "document", "report", "outline",
                             "letter", "legal", "margin", "column", "table", "figure", "note", "index"};

unsigned nextRandom(unsigned& state)
{
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

const Size& sizeOfPage(unsigned& state)
{
    int pick = static_cast<int>(nextRandom(state) % 20);
    for (const Size& size : sizes) {
        if (pick < size.weight)
            return size;
        pick -= size.weight;
    }
    return sizes[0];
}

Handle makeImage(QPDF& pdf, int side, int seed)
{
    std::string pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            pixels += static_cast<char>((x * seed) & 0xff);
            pixels += static_cast<char>((y * 3 + seed) & 0xff);
            pixels += static_cast<char>(((x ^ y) + seed) & 0xff);
        }
    Handle image = pdf.newStream(pixels);
    Handle dict = image.getDict();
    dict.replaceKey("/Type", Handle::newName("/XObject"));
    dict.replaceKey("/Subtype", Handle::newName("/Image"));
    dict.replaceKey("/Width", Handle::newInteger(side));
    dict.replaceKey("/Height", Handle::newInteger(side));
    dict.replaceKey("/ColorSpace", Handle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", Handle::newInteger(8));
    return image;
}

std::string pageText(int number, const Size& size, int lines, unsigned& state)
{
    std::string text = "BT /F1 18 Tf 72 " + std::to_string(size.height - 72) + " Td (Page " +
                       std::to_string(number) + ") Tj ET\nBT /F2 10 Tf 72 " + std::to_string(size.height - 110) +
                       " Td 12 TL\n";
    for (int line = 0; line < lines; ++line) {
        text += "(";
        for (int word = 0; word < 7; ++word)
            text += std::string(words[nextRandom(state) % 16]) + " ";
        text += std::to_string(nextRandom(state)) + ") '\n";
    }
    text += "ET\nq 120 0 0 90 72 72 cm /Im" + std::to_string(number % 3) + " Do Q\n";
    return text;
}

Handle makePage(QPDF& pdf, int number, int lines, unsigned& state, Handle fonts, const std::vector<Handle>& images,
                bool tagged)
{
    const Size& size = sizeOfPage(state);
    Handle page = Handle::parse("<< /Type /Page >>");
    page.replaceKey("/MediaBox", Handle::parse("[0 0 " + std::to_string(size.width) + " " +
                                               std::to_string(size.height) + "]"));
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/Im" + std::to_string(number % 3), images[static_cast<size_t>(number % 3)]);
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/Font", fonts);
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    std::string text = pageText(number, size, lines, state);
    page.replaceKey("/Contents", pdf.newStream(tagged ? "/P << /MCID 0 >> BDC\n" + text + "EMC\n" : text));
    return pdf.makeIndirectObject(page);
}

Handle makeBookmark(QPDF& pdf, const std::string& title, Handle page)
{
    Handle item = pdf.makeIndirectObject(Handle::newDictionary());
    item.replaceKey("/Title", Handle::newString(title));
    Handle dest = Handle::parse("[null /Fit]");
    dest.setArrayItem(0, page);
    item.replaceKey("/Dest", dest);
    return item;
}

// The pages in the order their bookmarks come.
std::vector<size_t> bookmarkOrder(size_t pageCount, const std::string& order)
{
    std::vector<size_t> pages;
    for (size_t i = 0; i < pageCount; ++i)
        pages.push_back(order == "reversed" ? pageCount - 1 - i : i);
    if (order == "shuffled") {
        unsigned state = 19790427u;
        for (size_t i = pageCount; i > 1; --i) {
            size_t pick = ((static_cast<size_t>(nextRandom(state)) << 15) | nextRandom(state)) % i;
            std::swap(pages[i - 1], pages[pick]);
        }
    }
    return pages;
}

void addOutline(QPDF& pdf, const std::vector<Handle>& pages, const std::string& order)
{
    Handle outlines = pdf.makeIndirectObject(Handle::parse("<< /Type /Outlines >>"));
    Handle chapter;
    int chapters = 0;
    std::vector<size_t> ordered = bookmarkOrder(pages.size(), order);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Handle& page = pages[ordered[i]];
        if (i % bookmarksPerChapter == 0) {
            chapter = makeBookmark(pdf, "Chapter " + std::to_string(++chapters), page);
            // Closed, as long outlines are.
            chapter.replaceKey("/Count", Handle::newInteger(-static_cast<long long>(
                                             std::min(bookmarksPerChapter, ordered.size() - i))));
            appendOutlineChild(outlines, chapter);
        }
        appendOutlineChild(chapter, makeBookmark(pdf, "Page " + std::to_string(ordered[i] + 1), page));
    }
    outlines.replaceKey("/Count", Handle::newInteger(chapters));
    pdf.getRoot().replaceKey("/Outlines", outlines);
}

// Each page's content, marked content 0 of its page, is a paragraph of its own.
void addStructure(QPDF& pdf, const std::vector<Handle>& pages)
{
    Handle root = pdf.makeIndirectObject(Handle::parse("<< /Type /StructTreeRoot >>"));
    Handle document = pdf.makeIndirectObject(Handle::parse("<< /Type /StructElem /S /Document >>"));
    document.replaceKey("/P", root);
    std::vector<Handle> sections;
    std::vector<Handle> numbers;
    for (size_t i = 0; i < pages.size(); ++i) {
        Handle page = pages[i];
        if (i % pagesPerSection == 0) {
            sections.push_back(pdf.makeIndirectObject(Handle::parse("<< /Type /StructElem /S /Sect /K [] >>")));
            sections.back().replaceKey("/P", document);
        }
        Handle paragraph = pdf.makeIndirectObject(Handle::parse("<< /Type /StructElem /S /P /K 0 >>"));
        paragraph.replaceKey("/P", sections.back());
        paragraph.replaceKey("/Pg", page);
        sections.back().getKey("/K").appendItem(paragraph);
        page.replaceKey("/StructParents", Handle::newInteger(static_cast<long long>(i)));
        numbers.push_back(Handle::newInteger(static_cast<long long>(i)));
        numbers.push_back(Handle::newArray({paragraph}));
    }
    document.replaceKey("/K", Handle::newArray(sections));
    root.replaceKey("/K", Handle::newArray({document}));
    Handle parents = Handle::newDictionary();
    parents.replaceKey("/Nums", Handle::newArray(numbers));
    root.replaceKey("/ParentTree", pdf.makeIndirectObject(parents));
    root.replaceKey("/ParentTreeNextKey", Handle::newInteger(static_cast<long long>(pages.size())));
    pdf.getRoot().replaceKey("/StructTreeRoot", root);
    pdf.getRoot().replaceKey("/MarkInfo", Handle::parse("<< /Marked true >>"));
}

void writeScannedSet(const char* path, int pageCount)
{
    const Size drawings[] = {{595, 842, 0}, {842, 1191, 0}, {2384, 1684, 0}, {3370, 2384, 0}};
    const size_t imageBytes = 10000000;
    unsigned state = 20240501u;
    std::vector<ImagePage> pages;
    for (int number = 1; number <= pageCount; ++number) {
        const Size& size = drawings[nextRandom(state) % 4];
        pages.push_back({static_cast<double>(size.width), static_cast<double>(size.height), imageBytes});
    }
    writeImagePdf(path, pages);
}

}  // namespace

int main(int argc, char** argv)
{
    bool plain = false;
    bool tagged = false;
    bool scanned = false;
    std::string order = "pages";
    bool known = argc >= 3 && std::atoi(argv[2]) >= 1;
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "images")
            scanned = true;
        else if (option == "plain")
            plain = true;
        else if (option == "tagged")
            tagged = true;
        else if (option == "reversed" || option == "shuffled")
            order = option;
        else
            known = false;
    }
    if (!known) {
        std::fprintf(stderr, "Usage: make_bench_pdf OUT.pdf PAGES [plain] [reversed|shuffled] [tagged]\n"
                             "       make_bench_pdf OUT.pdf PAGES images\n");
        return 2;
    }
    int pageCount = std::atoi(argv[2]);
    if (scanned) {
        writeScannedSet(argv[1], pageCount);
        return 0;
    }
    int lines = plain ? plainLines : compressedLines;
    QPDF pdf;
    pdf.emptyPDF();
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey("/F1", pdf.makeIndirectObject(Handle::parse(
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")));
    fonts.replaceKey("/F2", pdf.makeIndirectObject(Handle::parse(
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")));
    fonts = pdf.makeIndirectObject(fonts);
    std::vector<Handle> images{makeImage(pdf, 96, 3), makeImage(pdf, 128, 7), makeImage(pdf, 160, 11)};

    unsigned state = 20240501u;
    std::vector<Handle> pages;
    std::vector<Handle> nodes;
    for (int number = 1; number <= pageCount; ++number)
        pages.push_back(makePage(pdf, number, lines, state, fonts, images, tagged));
    for (size_t first = 0; first < pages.size(); first += pagesPerNode) {
        size_t end = std::min(pages.size(), first + pagesPerNode);
        std::vector<Handle> group(pages.begin() + static_cast<long>(first), pages.begin() + static_cast<long>(end));
        nodes.push_back(makePagesNode(pdf, group, static_cast<int>(group.size())));
    }
    pdf.getRoot().replaceKey("/Pages", makePagesNode(pdf, nodes, pageCount));
    addOutline(pdf, pages, order);
    if (tagged)
        addStructure(pdf, pages);
    // Nearly every real file has document information.
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(Handle::parse(
                                             "<< /Title (Mixed sizes) /Producer (make_bench_pdf) "
                                             "/CreationDate (D:20240501120000Z) >>")));

    QPDFWriter writer(pdf, argv[1]);
    writer.setStaticID(true);
    writer.setCompressStreams(!plain);
    writer.write();
    return 0;
}
