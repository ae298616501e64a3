// The two ways an output is written, from the source's stored bytes and by
// libqpdf's writer, give outputs that mean the same: the same pages and
// objects after resolving, drawn alike, the same /ID, both sound; the source
// untouched.
#include "tests/support/PdfFixtures.h"
#include "tests/support/PdfMeaning.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TaggedPdf.h"
#include "tests/support/ViewerInstall.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Pages of four sizes with every part an output carries.
PdfRecipe fullBook()
{
    PdfRecipe recipe;
    const PageSize sizes[] = {{595, 842}, {612, 792}, {842, 1191}, {595, 842}, {612, 792}, {595, 842}, {500, 500}};
    recipe.pages.assign(std::begin(sizes), std::end(sizes));
    recipe.outline = {
        {"Chapter 1", 1, {{"1.1", 2, {}}, {"1.2", 3, {}}}},
        {"Chapter 2", 4, {{"2.1", 5, {}}, {"2.2", 0, {{"2.2.1", 6, {}}}}}},
        {"Last", 7, {}},
    };
    recipe.links = {{1, 3, false}, {3, 1, true}, {2, 4, false}, {5, 2, true}, {6, 1, false}, {7, 6, true}};
    recipe.fieldPages = {1, 2, 6};
    recipe.groupFieldPages = {1, 4, 5};
    recipe.layers = true;
    recipe.ownLayerPages = {2, 6};
    recipe.catalog = {{"/PageLabels", "<< /Nums [ 0 << /S /r >> 3 << /P (A-) /S /D >> ] >>"}, {"/Lang", "(en)"}};
    recipe.info = {{"/Title", "(Full book)"}, {"/Author", "(Tobrinel tests)"}};
    recipe.outputIntent = true;
    return recipe;
}

void withObjectStreams(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    const std::string packed = path + ".packed";
    QPDFWriter writer(pdf, packed.c_str());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    std::filesystem::rename(packed, path);
}

// Every page gets keys whose names need escaping as PDF writes them (a
// blank, a byte above 126): the writer writes a page's keys itself.
void withEscapedKeys(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        page.replaceKey("/Two words", QPDFObjectHandle::newInteger(1));
        page.replaceKey("/Caf\xe9", QPDFObjectHandle::newInteger(2));
    }
    const std::string changed = path + ".changed";
    QPDFWriter writer(pdf, changed.c_str());
    writer.write();
    std::filesystem::rename(changed, path);
}

// Appends an update to the file with new versions of `objects` (their
// numbers, and their text from "obj" to "endobj"), as an editor saving in
// place does: the old objects stay in the file, and only the newest
// cross-reference section leads past them.
void appendUpdate(const std::string& path, const std::vector<std::pair<QPDFObjGen, std::string>>& objects)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::string root = pdf.getTrailer().getKey("/Root").unparse();
    std::string info = pdf.getTrailer().getKey("/Info").unparse();
    std::string bytes = readFileBytes(path);
    size_t startxref = bytes.rfind("startxref");
    std::string previous = std::to_string(std::stoll(bytes.substr(startxref + 9)));
    std::string added;
    std::string xref = "xref\n";
    for (const auto& object : objects) {
        char entry[32];
        std::snprintf(entry, sizeof(entry), "%010zu %05d n \n", bytes.size() + added.size(), object.first.getGen());
        xref += std::to_string(object.first.getObj()) + " 1\n" + entry;
        added += std::to_string(object.first.getObj()) + " " + std::to_string(object.first.getGen()) + " obj\n" +
                 object.second + "\nendobj\n";
    }
    std::string trailer = "trailer\n<< /Size " + std::to_string(pdf.getObjectCount() + 1) + " /Root " + root +
                          " /Info " + info + " /Prev " + previous + " >>\nstartxref\n" +
                          std::to_string(bytes.size() + added.size()) + "\n%%EOF\n";
    writeFileBytes(path, bytes + added + xref + trailer);
}

// Gives the document information a new title in an update.
void withIncrementalUpdate(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjGen info = pdf.getTrailer().getKey("/Info").getObjGen();
    appendUpdate(path, {{info, "<< /Title (Updated book) /Author (Tobrinel tests) >>"}});
}

// The book with its first page's box on the root of the page tree, which
// the pages of that size inherit.
PdfRecipe inheritingBook()
{
    PdfRecipe recipe = fullBook();
    recipe.inheritBox = true;
    return recipe;
}

// What pages inherit beyond the box, as libqpdf pushes it into them: the
// resources on the root, where they stand, and on the second node as an
// object of their own, which pages take in place of theirs but page 2; a
// rotation and a crop box on the first node, whose first page turns the
// other way. Three of the four shared values libqpdf makes objects of.
void withInheritedKeys(const std::string& path)
{
    editPdf(path, [](QPDF& pdf) {
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle resources = pages.front().getKey("/Resources");
        root.replaceKey("/Resources", resources.shallowCopy());
        QPDFObjectHandle first = root.getKey("/Kids").getArrayItem(0);
        QPDFObjectHandle second = root.getKey("/Kids").getArrayItem(1);
        second.replaceKey("/Resources", pdf.makeIndirectObject(resources.shallowCopy()));
        for (size_t page = 0; page < pages.size(); ++page)
            if (page != 1)
                pages[page].removeKey("/Resources");
        first.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        first.replaceKey("/CropBox", QPDFObjectHandle::parse("[10 10 400 500]"));
        first.getKey("/Kids").getArrayItem(0).replaceKey("/Rotate", QPDFObjectHandle::newInteger(180));
    });
}

// Pages of two user units among the others, under a root three levels above
// them.
PdfRecipe deepInheritingBook()
{
    PdfRecipe recipe = inheritingBook();
    recipe.extraTreeLevels = 2;
    recipe.userUnits = {{2, 2}, {5, 0.5}};
    return recipe;
}

// Moves the resources of every page drawn in no layer of its own up to the
// root of the page tree, and the root's box down to the pages, so that the
// resources are all the pages inherit.
void withResourcesInherited(const std::string& path)
{
    editPdf(path, [](QPDF& pdf) {
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle shared = pages.front().getKey("/Resources");
        std::string text = shared.unparse();
        for (QPDFObjectHandle page : pages) {
            if (page.getKey("/Resources").unparse() == text)
                page.removeKey("/Resources");
            if (!page.hasKey("/MediaBox"))
                page.replaceKey("/MediaBox", root.getKey("/MediaBox").shallowCopy());
        }
        root.removeKey("/MediaBox");
        root.replaceKey("/Resources", shared);
    });
}

// Points the cross-reference entry of the first page's content stream one
// byte past the object, which libqpdf does not notice when opening the file:
// only a writer that copies the object finds it, and leaves the output to
// libqpdf's writer.
void withMisplacedObject(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle first = pdf.getAllPages().front();
    int number = first.getKey("/Contents").getObjGen().getObj();
    std::string bytes = readFileBytes(path);
    size_t table = bytes.find("\n", bytes.rfind("\nxref\n") + 6) + 1;
    size_t entry = table + 20 * static_cast<size_t>(number);
    char offset[21];
    std::snprintf(offset, sizeof(offset), "%010lld", std::stoll(bytes.substr(entry, 10)) + 1);
    bytes.replace(entry, 10, offset);
    writeFileBytes(path, bytes);
}

// The book's bookmarks in the other forms an outline item takes: a colour and
// a style, closed, a title in UTF-16 with a line break, a named destination
// by string and by a name that none has, a GoTo action, a destination in an
// object of its own.
void withOutlineForms(const std::string& path)
{
    editPdf(path, [](QPDF& pdf) {
        QPDFObjectHandle chapter1 = pdf.getRoot().getKey("/Outlines").getKey("/First");
        QPDFObjectHandle chapter2 = chapter1.getKey("/Next");
        QPDFObjectHandle last = chapter2.getKey("/Next");
        chapter1.replaceKey("/C", QPDFObjectHandle::parse("[1 0 0.5]"));
        chapter1.replaceKey("/F", QPDFObjectHandle::newInteger(3));
        chapter1.replaceKey("/Count", QPDFObjectHandle::newInteger(-2));
        chapter1.getKey("/First").replaceKey("/Title", QPDFObjectHandle::newString(std::string("\xfe\xff\0\xe9\0\n\0(", 8)));
        chapter1.getKey("/Last").replaceKey("/Dest", QPDFObjectHandle::newString("to-page-2"));
        QPDFObjectHandle action = QPDFObjectHandle::parse("<< /S /GoTo >>");
        action.replaceKey("/D", chapter2.getKey("/Dest"));
        chapter2.replaceKey("/A", action);
        chapter2.removeKey("/Dest");
        QPDFObjectHandle kid = chapter2.getKey("/First");
        kid.replaceKey("/Dest", pdf.makeIndirectObject(kid.getKey("/Dest")));
        last.replaceKey("/Dest", QPDFObjectHandle::newName("/nowhere"));
    });
}

// The book's bookmarks as other writers store them, in an update: titles in
// escapes, octal and hex, with parentheses, a backslash and a carriage return;
// views of nulls, reals and signed numbers; a colour of integers and reals; a
// closed item and a style; next to items that are read otherwise (a
// destination's name with a byte that names escape, an action that is null).
void withOutlineItemsAsStored(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    auto links = [](QPDFObjectHandle item) {
        std::string text;
        for (const char* key : {"/Parent", "/First", "/Last", "/Next", "/Prev"})
            if (item.hasKey(key))
                text += std::string(key) + " " + item.getKey(key).unparse() + " ";
        return text;
    };
    QPDFObjectHandle chapter1 = pdf.getRoot().getKey("/Outlines").getKey("/First");
    QPDFObjectHandle kid = chapter1.getKey("/First");
    QPDFObjectHandle last = chapter1.getKey("/Next").getKey("/Next");
    appendUpdate(path, {
        {chapter1.getObjGen(), "<<" + links(chapter1) + "/Title(Ch\\(1\\) \\\\ a\\rb \\351t\\\nc)/Count -2/C[1 .25 0]/F 2"
                                   "/Dest[" + pages[0].unparse() + "/XYZ null 792.50 +.5]>>"},
        {kid.getObjGen(), "<< " + links(kid) + "/Title <FEFF00e9 0028> /A null /Dest [ " + pages[1].unparse() +
                              " /FitH -0 ] >>"},
        {last.getObjGen(), "<< " + links(last) + "/Title (Last) /Dest [ " + pages[6].unparse() + " /XYZ 1 2 /N\xe9 ] >>"},
    });
}

// 600 pages of two sizes, a bookmark for each under a chapter for every 100:
// each output keeps part of every chapter, hundreds of siblings linked and
// counted, read from items that libqpdf stores level by level across the
// whole file.
void writeLongBook(const std::string& path)
{
    PdfRecipe recipe;
    for (int page = 1; page <= 600; ++page) {
        recipe.pages.push_back(page % 3 == 0 ? PageSize{842, 1191} : PageSize{595, 842});
        if (page % 100 == 1)
            recipe.outline.push_back({"Chapter " + std::to_string(page / 100 + 1), page, {}});
        recipe.outline.back().kids.push_back({"Page " + std::to_string(page), page, {}});
    }
    writePdf(path, recipe);
}

void writeFullBook(const std::string& path) { writePdf(path, fullBook()); }
void writeInheritingBook(const std::string& path) { writePdf(path, inheritingBook()); }
void writeDeepInheritingBook(const std::string& path) { writePdf(path, deepInheritingBook()); }
void writeTaggedBook(const std::string& path) { writeTaggedPdf(path); }

struct SourceKind {
    const char* name;
    void (*write)(const std::string& path);
    void (*change)(const std::string& path);
    size_t outputs;
    bool copied = true;   // false: the stored-bytes writer turns it down
};

const SourceKind sourceKinds[] = {
    {"written plainly", writeFullBook, nullptr, 4},
    {"objects in object streams", writeFullBook, withObjectStreams, 4},
    {"updated incrementally", writeFullBook, withIncrementalUpdate, 4},
    {"bookmarks in every form", writeFullBook, withOutlineForms, 4},
    {"bookmarks as other writers store them", writeFullBook, withOutlineItemsAsStored, 4},
    {"a long outline across the file", writeLongBook, nullptr, 2},
    {"boxes inherited", writeInheritingBook, nullptr, 4},
    {"resources, rotation and crop box inherited", writeInheritingBook, withInheritedKeys, 4},
    {"resources inherited through nested nodes, user units", writeDeepInheritingBook, withResourcesInherited, 5},
    {"keys that need escaping", writeFullBook, withEscapedKeys, 4},
    // Its structure tree is cut down to every output's pages, some elements changed.
    {"tagged", writeTaggedBook, nullptr, 2},
    {"an object not where the cross-reference table says", writeFullBook, withMisplacedObject, 4, false},
};

const std::string noSizeTable = "";

// An output written from stored bytes ends in a cross-reference stream;
// libqpdf's writer, as it is set up here, writes a table.
bool endsInCrossReferenceStream(const std::string& path)
{
    const std::string streamStart = " obj\n<< /Type /XRef";
    std::string bytes = readFileBytes(path);
    size_t last = bytes.rfind(" obj");
    return last != std::string::npos && bytes.compare(last, streamStart.size(), streamStart) == 0;
}

// Each output's /ID follows one rule whichever way it was written.
std::string idOf(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    return pdf.getTrailer().getKey("/ID").unparse();
}

int pageCount(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    return static_cast<int>(pdf.getAllPages().size());
}

// Splits a copy of the source in a folder of its own; the outputs' names.
std::vector<std::string> splitIn(const std::string& folder, const std::string& source, const ViewerInstall& viewer,
                                 const std::vector<std::string>& options, const std::vector<std::string>& environment)
{
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(source, folder + "/book.pdf");
    std::vector<std::string> argv{viewer.program, "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(folder + "/book.pdf");
    ProgramOptions run;
    run.environment = environment;
    ProgramResult result = runProgram(argv, run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFileBytes(folder + "/book.pdf"), readFileBytes(source)) << "the source was changed";
    std::vector<std::string> outputs;
    for (const std::string& name : listFolder(folder))
        if (name != "book.pdf" && name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            outputs.push_back(name);
    return outputs;
}

TEST(WriterDifferential, StoredBytesAndLibqpdfsWriterGiveOutputsThatMeanTheSame)
{
    TempDir dir;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &noSizeTable);
    for (const SourceKind& kind : sourceKinds) {
        const std::string source = dir.file(std::string(kind.name) + ".pdf");
        kind.write(source);
        if (kind.change != nullptr)
            kind.change(source);
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-b"}}) {
            const std::string row = std::string(kind.name) + (options.empty() ? "" : ", with -b");
            const std::string folder = dir.file(row);
            std::vector<std::string> stored = splitIn(folder + "/stored", source, viewer, options, {});
            std::vector<std::string> rewritten =
                splitIn(folder + "/libqpdf", source, viewer, options, {"TOBRINEL_WRITER=libqpdf"});
            ASSERT_EQ(stored, rewritten) << row;
            ASSERT_EQ(stored.size(), kind.outputs) << row;
            for (const std::string& name : stored) {
                const std::string fromStored = folder + "/stored/" + name;
                const std::string fromLibqpdf = folder + "/libqpdf/" + name;
                std::string check;
                EXPECT_EQ(qpdfCheck(fromStored, &check), 0) << row << ": " << name << "\n" << check;
                EXPECT_EQ(pdfMeaning(fromStored), pdfMeaning(fromLibqpdf)) << row << ": " << name;
                EXPECT_EQ(idOf(fromStored), idOf(fromLibqpdf)) << row << ": " << name;
                EXPECT_EQ(endsInCrossReferenceStream(fromStored), kind.copied)
                    << row << ": " << name << (kind.copied ? " was not" : " was") << " written from stored bytes";
                int pages = pageCount(fromStored);
                for (int page : {1, (pages + 1) / 2, pages})
                    EXPECT_EQ(renderPage(fromStored, page), renderPage(fromLibqpdf, page))
                        << row << ": " << name << " page " << page;
            }
        }
    }
}

// Page 1's note answers one on page 2 and names that page by a key of
// another writer's, so page 1's output reaches the other page: the stored-bytes writer turns it down, and so does libqpdf's writer
// from the source, before it is copied. The terminal shows each output saved
// once, whichever writer wrote it, and the note after the split counts it once.
TEST(WriterDifferential, AnOutputTurnedDownIsShownSavedOnce)
{
    TempDir dir;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &noSizeTable);
    const std::string source = dir.file("book.pdf");
    PdfRecipe recipe;
    recipe.pages = {{595, 842}, {612, 792}};
    writePdf(source, recipe);
    addReplyAcrossPages(source);
    PseudoTerminal terminal(dir.path(), {viewer.program, source});
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.output();

    std::set<std::string> shown;
    std::vector<int> shares;
    const std::string screen = terminal.output();
    const std::regex saving("([0-9]+)%  (Saving [0-9]+ of [0-9]+: [^ ]+\\.pdf)");
    for (auto found = std::sregex_iterator(screen.begin(), screen.end(), saving); found != std::sregex_iterator();
         ++found) {
        shares.push_back(std::stoi((*found)[1]));
        shown.insert((*found)[2]);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"Saving 1 of 2: book_8.26x11.69.pdf", "Saving 2 of 2: book_8.50x11.00.pdf"}))
        << screen;
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the bar never goes back:\n" << screen;
    EXPECT_NE(screen.find("split " + source + ": 2 outputs, 2 pages, "), std::string::npos) << screen;
    EXPECT_EQ(readPdf(dir.file("book_8.26x11.69.pdf")).problems, std::vector<std::string>{});
}

}  // namespace

namespace {

// The annotations in the file whose /Contents is `text`, and whether the
// first page's own annotation still names another by `key`.
struct AnnotationsKept {
    int withText = 0;
    bool keyKept = false;
};

AnnotationsKept annotationsIn(const std::string& path, const std::string& text, const std::string& key)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    AnnotationsKept kept;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        QPDFObjectHandle contents = object.isDictionary() ? object.getKey("/Contents") : QPDFObjectHandle();
        kept.withText += contents.isInitialized() && contents.isString() && contents.getUTF8Value() == text;
    }
    QPDFObjectHandle first = pdf.getAllPages().front();
    for (QPDFObjectHandle annotation : first.getKey("/Annots").aitems())
        if (annotation.getKey("/Contents").isString() && annotation.getKey("/Contents").getUTF8Value() == "from page 1")
            kept.keyKept = annotation.getKey(key).isDictionary();
    return kept;
}

}  // namespace

// A comment on a page that an output leaves out stays out of it, however an
// annotation of its own pages names it: as the comment it answers, its
// pop-up, the comment a pop-up belongs to, or by a key of another writer's,
// and whether or not the comment names its page. On a page the output
// holds, the reference stays. Through each way of writing: from the stored
// bytes, by libqpdf's writer from the source, and copied (page 1 reaching
// the other page by a key of another writer's, which only a copy cuts). A
// reference of a reply or a pop-up, cut, no longer keeps the output from
// being written from the stored bytes; one by another writer's key turns the
// writing from the source down, and the copy cuts it.
TEST(WriterDifferential, AnnotationsOfPagesLeftOutStayOut)
{
    TempDir dir;
    ViewerInstall viewer = installViewer(dir.file("viewer"), &noSizeTable);
    struct Case {
        const char* name;
        const char* key;
        int notePage;   // 2: A3, left out of the A4 output; 3: A4, in it
        bool namePage;
        bool noteNamesPage;
    } cases[] = {
        {"a reply to a comment on A3", "/IRT", 2, false, true},
        {"a reply to a comment on A3 naming no page", "/IRT", 2, false, false},
        {"a reply to a comment on A3, copied", "/IRT", 2, true, true},
        {"a markup shown in a pop-up on A3", "/Popup", 2, false, true},
        {"a markup shown in a pop-up on A3 naming no page", "/Popup", 2, false, false},
        {"a pop-up of a comment on A3", "/Parent", 2, false, true},
        {"a pop-up of a comment on A3, copied", "/Parent", 2, true, true},
        {"a comment on A3 named by another writer's key", "/OtherWritersNote", 2, false, true},
        {"a comment on A3 naming no page named by another writer's key", "/OtherWritersNote", 2, false, false},
        {"a reply to a comment on A4", "/IRT", 3, false, true},
        {"a markup shown in a pop-up on A4", "/Popup", 3, false, true},
    };
    const std::pair<const char*, std::vector<std::string>> writers[] = {
        {"stored bytes", {}}, {"libqpdf", {"TOBRINEL_WRITER=libqpdf"}}};
    for (const Case& c : cases) {
        const std::string source = dir.file(std::string(c.name) + ".pdf");
        PdfRecipe recipe;
        recipe.pages = {{595, 842}, {842, 1191}, {595, 842}};
        writePdf(source, recipe);
        addNoteNamedFromPage1(source, c.notePage, c.key, c.namePage, c.noteNamesPage);
        for (const auto& [writer, environment] : writers) {
            const std::string row = std::string(c.name) + ", " + writer;
            const std::string folder = dir.file(row);
            std::vector<std::string> outputs = splitIn(folder, source, viewer, {}, environment);
            ASSERT_EQ(outputs, (std::vector<std::string>{"book_11.69x16.54.pdf", "book_8.26x11.69.pdf"})) << row;
            AnnotationsKept a4 = annotationsIn(folder + "/book_8.26x11.69.pdf", "note", c.key);
            bool along = c.notePage == 3;
            EXPECT_EQ(a4.withText, along ? 1 : 0) << row;
            EXPECT_EQ(a4.keyKept, along) << row;
            EXPECT_EQ(annotationsIn(folder + "/book_8.26x11.69.pdf", "from page 1", c.key).withText, 1) << row;
            EXPECT_EQ(annotationsIn(folder + "/book_11.69x16.54.pdf", "note", c.key).withText, along ? 0 : 1) << row;
            EXPECT_EQ(readPdf(folder + "/book_8.26x11.69.pdf").problems, std::vector<std::string>{}) << row;
            bool copied = c.namePage || (!along && std::string(c.key) == "/OtherWritersNote");
            EXPECT_EQ(endsInCrossReferenceStream(folder + "/book_8.26x11.69.pdf"), environment.empty() && !copied)
                << row;
        }
    }
}
