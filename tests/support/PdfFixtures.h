// Test PDFs made and read back with libqpdf.
//
// A recipe numbers its pages from 1. Every page draws "Page N" (N its number in
// the made file) with one font that all pages share; that marker travels with
// the page through any copy, so a page read back from another file tells which
// page it came from. Reading gives everything per page in file order.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QPDF;

struct PageSize {
    double width;   // points
    double height;
};

// In a recipe `page` is a page number of the made file; read back it is the
// marker of the page the destination resolves to. 0: no destination (or, read
// back, one that does not resolve to a page of the same file).
struct Bookmark {
    std::string title;
    int page;
    std::vector<Bookmark> kids;
};

// A link annotation on page `from` to page `to`, numbered as bookmarks are.
struct PageLink {
    int from;
    int to;
    // Recipe: through a named destination in a GoTo action instead of an
    // explicit /Dest. Ignored when reading.
    bool named = false;
};

struct FormField {
    std::string name;   // fully qualified
    int page;           // marker of the page that shows its widget
};

struct PdfRecipe {
    std::vector<PageSize> pages;
    // The first page's box goes on the root Pages node, under which pages hang in
    // groups of three; pages of the first page's size carry no box of their own.
    bool inheritBox = false;
    // Media box written as given, by page number, e.g. "[612 792 0 0]" or
    // "[0 0 612]"; "" leaves that page without a box of its own.
    std::map<int, std::string> rawBoxes;
    // Every Pages node claims /Count 1, so only walking the tree counts right.
    bool wrongCounts = false;
    // With inheritBox: the root Pages node stands this many more levels above
    // the pages, through a chain of Pages nodes with one kid each.
    int extraTreeLevels = 0;
    // /UserUnit by page number.
    std::map<int, double> userUnits;
    std::vector<Bookmark> outline;   // top-level bookmarks, all open
    std::vector<PageLink> links;
    // Each listed page gets a text field "fieldN" (N its page number) whose
    // widget sits on that page.
    std::vector<int> fieldPages;
    // One field "group" with a widget kid on each listed page.
    std::vector<int> groupFieldPages;
    // Layers: every page draws a large band in the layer "Hidden", which is
    // off by default; the pages listed draw in the layer "Own" too, which is
    // locked. Both are in the default configuration's /Order.
    bool layers = false;
    std::vector<int> ownLayerPages;
    // Catalog entries (/Lang, /PageLabels, ...) and document information
    // entries, as PDF text.
    std::map<std::string, std::string> catalog;
    std::map<std::string, std::string> info;
    // An output intent with an (empty) ICC profile stream.
    bool outputIntent = false;
    // Encrypts (AES-256) when either is set; an empty user password opens freely.
    std::string userPassword;
    std::string ownerPassword;
    // Encrypted, the permissions forbid assembling (inserting, rotating, deleting pages).
    bool forbidAssembly = false;
};

// Writes the PDF; throws on failure.
void writePdf(const std::string& path, const PdfRecipe& recipe);

// A PDF of these objects, as written, numbered from 1, the first of them the
// catalog, with a cross-reference table: for stored forms that libqpdf's
// writer would not give, and files too large for it to write quickly.
void writeObjectsPdf(const std::string& path, const std::vector<std::string>& objects);

// Opens the PDF at the path, lets change edit it, and writes it back in place;
// throws on failure.
void editPdf(const std::string& path, const std::function<void(QPDF&)>& change);

// Puts a note on page 2 of the PDF and, on page 1, a note that answers it and
// names page 2 by a key of another writer's: page 1's objects then reach page 2.
void addReplyAcrossPages(const std::string& path);

// Puts a note "note" with a pop-up of its own on page `notePage` of the PDF,
// and on page 1 an annotation "from page 1" that names one of them by `key`:
// /IRT, a reply to the note; /Popup, a markup annotation shown in the note's
// pop-up; /Parent, a pop-up of the note's; any other key names the note.
// With `namePage`, that annotation names page `notePage` itself too, by a
// key of another writer's. Without `noteNamesPage`, the note and its pop-up
// have no /P: only the page's /Annots tells where they are.
void addNoteNamedFromPage1(const std::string& path, int notePage, const std::string& key, bool namePage,
                           bool noteNamesPage = true);

// A three-page PDF cut off in the middle: no cross-reference table, no trailer.
void writeDamagedPdf(const std::string& path);

struct PdfContents {
    std::vector<int> markers;                // per page, so its size is the page count; 0: none
    std::vector<std::vector<double>> boxes;  // effective media box per page as stored; empty: none
    std::vector<Bookmark> outline;
    std::vector<PageLink> links;             // in page order, then annotation order
    std::vector<FormField> fields;           // per widget on a page, in page order
    std::vector<std::string> labels;         // per page, as a reader shows it; empty without /PageLabels
    // What is wrong in the file: libqpdf warnings, outline items whose
    // /Parent, /Prev, /Next, /First, /Last or /Count do not fit the tree,
    // annotations whose /P does not name their page (every annotation that
    // a recipe makes has one), widgets whose field is not reachable from
    // /AcroForm /Fields, and widgets in /AcroForm that are on no page.
    std::vector<std::string> problems;
};

// The page's content streams, joined; and the N of the "Page N" it draws, or 0.
std::string pageContents(QPDFObjectHandle page);
int readMarker(QPDFObjectHandle page);

// Reads the PDF; throws when libqpdf cannot open it.
PdfContents readPdf(const std::string& path, const std::string& password = "");

// Short texts of an outline ("title->page [kids]; ") and of links ("from->to; "),
// for comparing and for failure messages.
std::string describeOutline(const std::vector<Bookmark>& outline);
std::string describeLinks(const std::vector<PageLink>& links);

// Runs the `qpdf --check` program on the file: its exit status (0 clean, 2
// errors, 3 warnings), and its output in *output when given.
int qpdfCheck(const std::string& path, std::string* output = nullptr);

// An empty folder for the running test, named after it, under the test temp folder.
std::string makeTestFolder();

// The page (numbered from 1) drawn by pdftoppm at a low resolution, as PPM bytes.
std::string renderPage(const std::string& path, int page);

// The logical structure as poppler reads it (`pdfinfo -struct-text`): each
// element with its attributes and the text of its content, object numbers
// left out ("Object" alone).
std::string structureText(const std::string& path);
