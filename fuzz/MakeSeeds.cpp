// Writes the fuzz targets' seed corpora into the folder given: a few small
// inputs of each kind that reach the readers' main paths.
//   make_fuzz_seeds FOLDER SIZE_TABLE RESOURCES... 
#include "resources/ResourceNumbers.h"
#include "tests/support/NumberedPdf.h"
#include "tests/support/PdfFixtures.h"
#include "viewer/winapi/Resources.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, as the iterators then meet the end at once.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies the shipped table over whatever an earlier run left, since copy_file without
// overwrite_existing fails on an existing target, then adds a table of irregular lines.
void sizeTableSeeds(const fs::path& folder, const fs::path& shipped)
{
    fs::copy_file(shipped, folder / "shipped.ini", fs::copy_options::overwrite_existing);
    // Mixes CR LF, lone CR and LF line ends, which the binary write keeps as they stand. The
    // literal breaks off after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" would count as one.
    writeBytes(folder / "quirks.ini",
               "\xEF\xBB\xBF"
               "SIZE;A4;294;298;207;211\r\n"
               "SIZE ; A4 landscape ;207;211;294;298\rSIZE;Odd;2O7;300;1;2\n"
               ";;SIZE;;Empty;300;200;1;2\n"
               "SIZE;Gr\xC3\xB6\xC3\x9F" "e;1;2;3;4\n"
               "SIZE;Atoi;294.5;298mm;x;99999999999\n SIZE;Blank;1;2;3;4\n"
               "# comment\n[Sizes]\nSIZE;Short;1;2\n");
}

// Feeds two targets from each compiled file: the whole file for the one that looks resources up,
// and each template found, cut out, for the one that parses a bare template. Template 201 of
// forms.res becomes "forms-201", so files with the same stem would overwrite each other's
// templates.
void resourceSeeds(const fs::path& resourceFolder, const fs::path& templateFolder,
                   const std::vector<fs::path>& compiled)
{
    for (const fs::path& res : compiled) {
        fs::copy_file(res, resourceFolder / res.filename(), fs::copy_options::overwrite_existing);
        std::string image = readBytes(res);
        const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
        // 201: the extended template of the dialog fixtures.
        for (uint16_t id : {OptionsDialogTemplate, ProgressWindowTemplate, 201}) {
            ResourceEntry entry;
            // A file need not hold all three templates; an id it lacks writes no seed.
            if (findResourceEntry(bytes, image.size(), dialogResourceType, id, &entry))
                writeBytes(templateFolder / (res.stem().string() + "-" + std::to_string(id)),
                           std::string(reinterpret_cast<const char*>(entry.data), entry.size));
        }
    }
}

// The objects, packed in object streams by libqpdf's writer.
void writePackedPdf(const fs::path& path, const std::map<int, std::string>& objects)
{
    const fs::path loose = path.string() + ".loose";
    writeNumberedPdf(loose.string(), objects);
    QPDF pdf;
    pdf.processFile(loose.c_str());
    QPDFWriter writer(pdf, path.c_str());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    fs::remove(loose);
}

void pdfSeeds(const fs::path& folder)
{
    PdfRecipe mixed;
    mixed.pages = {{595, 842}, {612, 792}, {595, 842}, {842, 1191}};
    mixed.outline = {{"One", 1, {{"Three", 3, {}}}}, {"Two", 2, {}}};
    mixed.links = {{1, 3, false}, {2, 4, true}};
    mixed.fieldPages = {2};
    writePdf((folder / "mixed.pdf").string(), mixed);

    PdfRecipe inherited;
    inherited.pages = {{595, 842}, {595, 842}, {612, 792}, {595, 842}};
    inherited.inheritBox = true;
    inherited.wrongCounts = true;
    inherited.rawBoxes = {{3, "[612 792 0 0]"}};
    writePdf((folder / "inherited.pdf").string(), inherited);

    writeDamagedPdf((folder / "damaged.pdf").string());

    // Numbers far apart and near the highest a file may use, as the numbers
    // of objects and of references to none.
    writeNamingPdf((folder / "sparse-numbers.pdf").string(), 2147483646, true);
    writeNamingPdf((folder / "missing-object-high.pdf").string(), 1 << 30, false);
    // Trees just past the depth refused and deep enough to find recursion,
    // in object streams to fit the inputs' length; one listing each node
    // twice; annotations naming others across pages.
    writePackedPdf(folder / "deep-page-tree.pdf", deepPageTree(4001, false));
    writePackedPdf(folder / "deep-outline.pdf", deepOutline(3000, false));
    writePackedPdf(folder / "deep-structure.pdf", deepStructure(4000));
    writePackedPdf(folder / "deep-layer-order.pdf", deepLayerOrder(4000, false));
    writeNumberedPdf((folder / "page-tree-listed-twice.pdf").string(), deepPageTree(30, true));
    writeNumberedPdf((folder / "layers-holding-themselves.pdf").string(), deepLayerOrder(1, true));
    PdfRecipe replies;
    replies.pages = {{595, 842}, {842, 1191}, {595, 842}};
    writePdf((folder / "replies.pdf").string(), replies);
    addNoteNamedFromPage1((folder / "replies.pdf").string(), 2, "/IRT", false, false);
    addNoteNamedFromPage1((folder / "replies.pdf").string(), 3, "/Popup", false);
}

// Objects as a source stores them, after their "1 0 obj" header: outline
// items, structure elements, a parent tree, a stream.
void storedObjectSeeds(const fs::path& folder)
{
    // The fuzz target puts "1 0 obj" before its input, so a seed must start with the object's
    // value. The escaped parenthesis in /Alt does not close that string.
    const char* const objects[] = {
        "<< /Title (Page 1) /Parent 3 0 R /Next 12 0 R /Dest [ 7 0 R /XYZ 0 842 null ] /C [ 1 0 0.5 ] >>\nendobj\n",
        "<</Type/StructElem/S/P/P 9 0 R/Pg 7 0 R/K 0/Alt(a \\) figure)/Lang(en-GB)>>\nendobj\n",
        "<< /Nums [ 0 [ 10 0 R 11 0 R ] 1 [ null 12 0 R ] 4 13 0 R ] >>\nendobj\n",
        "<< /Length 4 /Filter /FlateDecode /Resources << /Font 5 0 R >> >>\nstream\nabcd\nendstream\nendobj\n",
        "<< /First 4 0 R /Count -3 /A << /S /GoTo /D (name#20one) >> /F 3 >>\nendobj\n",
    };
    int number = 0;
    for (const char* object : objects)
        writeBytes(folder / ("object-" + std::to_string(++number)), object);
}

// Page trees as fuzz_page_tree takes them: the bodies of objects 2, 3, ...,
// each ended by "endobj", object 2 the root. Flat; nested, with a box
// inherited and one of a page's own; a page's user unit, annotations and
// number in the structure tree; nulls that read as no key; values of every
// kind, written without spaces.
void pageTreeSeeds(const fs::path& folder)
{
    const char* const trees[] = {
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>endobj\n"
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>endobj\n"
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612.5 792] /Contents 5 0 R >>endobj\n"
        "<< /Length 0 >>\nstream\n\nendstream\nendobj\n",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>endobj\n"
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /Rotate 90 >>endobj\n"
        "<< /Type /Page /Parent 3 0 R /CropBox [10 10 500 800] >>endobj\n"
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 1191] /UserUnit 2.5 >>endobj\n",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842] >>endobj\n"
        "<< /Type /Page /Parent 2 0 R /Annots [5 0 R] /StructParents 0 >>endobj\n"
        "<< /Type /Page /Parent 2 0 R /Annots null /StructParents (one) /UserUnit null /MediaBox null >>endobj\n"
        "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /StructParent 1 >>endobj\n",
        "<</Type/Pages/Kids[3 0 R]/Count 1/CropBox[0 0 1 1]>>endobj\n"
        "<</Type/Page/Parent 2 0 R/MediaBox[-.5 +1 595. 842.25]/Resources<</Font<</F1 4 0 R>>/ProcSet[/PDF/Text]>>"
        "/Group<</S/Transparency/I true/K false>>/PieceInfo<</A(a \\) string)/B<41 42>>>/Tabs/S>>endobj\n"
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>endobj\n",
    };
    int number = 0;
    for (const char* tree : trees)
        writeBytes(folder / ("tree-" + std::to_string(++number)), tree);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER SIZE_TABLE RESOURCES...\n");
        return 2;
    }
    const fs::path seeds = argv[1];
    const char* kinds[] = {"size_table", "resources", "dialog_template", "split", "stored_objects", "page_tree"};
    for (const char* kind : kinds)
        fs::create_directories(seeds / kind);
    sizeTableSeeds(seeds / "size_table", argv[2]);
    resourceSeeds(seeds / "resources", seeds / "dialog_template", {argv + 3, argv + argc});
    pdfSeeds(seeds / "split");
    storedObjectSeeds(seeds / "stored_objects");
    pageTreeSeeds(seeds / "page_tree");
    return 0;
}
