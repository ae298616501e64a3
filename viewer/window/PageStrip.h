// A document's pages as a scrollable strip of thumbnails drawn by poppler,
// each under its size label, so that the mixed sizes show before a split.
// Only the thumbnails in sight are made and drawn: a document of a hundred
// thousand pages scrolls as one of ten.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

typedef struct _PopplerDocument PopplerDocument;

class PageStrip : public Gtk::ScrolledWindow {
public:
    // `labels` per page; a page without one shows its number alone. A file
    // that poppler cannot read shows why instead of its pages. `password`
    // opens an encrypted file ("" for none).
    PageStrip(const std::string& path, const std::string& password, std::vector<std::string> labels);
    ~PageStrip() override;
    PageStrip(const PageStrip&) = delete;
    PageStrip& operator=(const PageStrip&) = delete;

private:
    void drawPage(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height, int page);

    PopplerDocument* document = nullptr;
    std::vector<std::string> labels;
    Gtk::Label problem;
};
