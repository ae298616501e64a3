/*
 * Opens a PDF with poppler and shows its pages in a grid whose cells come from a list item
 * factory. The model holds just the page numbers as text; binding a cell turns its number back
 * into a page, gives the drawing area a function for that page and sets the label below it. Each
 * draw fetches its page from poppler and releases it again, so the document stays open until the
 * strip is destroyed.
 */
#include "viewer/window/PageStrip.h"

#include <poppler.h>

#include <algorithm>

namespace {

// The box a thumbnail fits in, in pixels.
const int thumbnailSize = 150;

}  // namespace

PageStrip::PageStrip(const std::string& path, const std::string& password, std::vector<std::string> pageLabels)
    : labels(std::move(pageLabels))
{
    set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
    set_vexpand(true);
    GError* error = nullptr;
    std::string uri = Gio::File::create_for_path(path)->get_uri();
    // Poppler opens a URI, not a plain path, and takes null to mean no password.
    document = poppler_document_new_from_file(uri.c_str(), password.empty() ? nullptr : password.c_str(), &error);
    if (document == nullptr) {
        problem.set_text("The pages cannot be shown: " + std::string(error != nullptr ? error->message : "unreadable"));
        if (error != nullptr)
            g_error_free(error);
        set_child(problem);
        // No grid is made on this way out, so drawPage is never called with a null document, and
        // the destructor has nothing to release.
        return;
    }
    const int pages = poppler_document_get_n_pages(document);
    std::vector<Glib::ustring> numbers;
    numbers.reserve(pages);
    for (int page = 1; page <= pages; ++page)
        numbers.push_back(std::to_string(page));
    auto model = Gtk::NoSelection::create(Gtk::StringList::create(numbers));
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        auto* picture = Gtk::make_managed<Gtk::DrawingArea>();
        picture->set_content_width(thumbnailSize);
        picture->set_content_height(thumbnailSize);
        box->append(*picture);
        box->append(*Gtk::make_managed<Gtk::Label>());
        item->set_child(*box);
    });
    // Setup builds a cell once, but scrolling can bind the same cell to one page after another, so
    // whatever depends on the page is set here, replacing the draw function and text of the page
    // before.
    factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto number = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        auto* box = item->get_child();
        if (!number || box == nullptr)
            return;
        const int page = std::stoi(number->get_string());
        auto* picture = dynamic_cast<Gtk::DrawingArea*>(box->get_first_child());
        auto* label = dynamic_cast<Gtk::Label*>(picture->get_next_sibling());
        picture->set_draw_func([this, page](const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
            drawPage(cairo, width, height, page);
        });
        const std::string& size = page <= static_cast<int>(labels.size()) ? labels[page - 1] : std::string();
        label->set_text(size.empty() ? std::to_string(page) : std::to_string(page) + "  " + size);
    });
    auto* grid = Gtk::make_managed<Gtk::GridView>(model, factory);
    grid->set_max_columns(64);
    grid->add_css_class("tobrinel-pages");
    set_child(*grid);
}

PageStrip::~PageStrip()
{
    if (document != nullptr)
        g_object_unref(document);
}

void PageStrip::drawPage(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height, int page)
{
    // Poppler counts pages from 0, and the page it returns is a reference that this method must
    // release.
    PopplerPage* shown = poppler_document_get_page(document, page - 1);
    if (shown == nullptr)
        return;
    double pageWidth = 0;
    double pageHeight = 0;
    poppler_page_get_size(shown, &pageWidth, &pageHeight);
    if (pageWidth > 0 && pageHeight > 0) {
        // The smaller ratio keeps the whole page inside: 600 by 800 in a 150 by 150 area gives
        // min(0.25, 0.1875), so the page is drawn 112.5 by 150 and moved 18.75 to the right to be
        // centred.
        const double scale = std::min(width / pageWidth, height / pageHeight);
        cairo->save();
        cairo->translate((width - pageWidth * scale) / 2, (height - pageHeight * scale) / 2);
        cairo->scale(scale, scale);
        cairo->rectangle(0, 0, pageWidth, pageHeight);
        cairo->set_source_rgb(1, 1, 1);
        cairo->fill_preserve();
        cairo->set_source_rgb(0.3, 0.3, 0.3);
        // Widths are scaled along with the page, so 1 / scale comes out as one pixel at whatever
        // size the page is drawn.
        cairo->set_line_width(1 / scale);
        cairo->stroke();
        poppler_page_render(shown, cairo->cobj());
        cairo->restore();
    }
    g_object_unref(shown);
}
