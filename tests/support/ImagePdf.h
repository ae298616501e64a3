// PDFs of pages that each draw one large image, as scanned drawing sets are
// made, shared by the test fixtures and the benchmark's generator. Written by
// hand and straight to the file, so that a file far larger than memory can be
// made; each image is a page of uncompressed grey pixels of its own
// pseudo-random bytes, stored before the next page, as many writers place it.
// A page with an image also writes "Page N" over it, N its page number.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ImagePage {
    double width;         // points
    double height;
    size_t imageBytes;    // a multiple of 1000; 0 for a page without an image
};

// Throws std::runtime_error when the file cannot be written.
void writeImagePdf(const std::string& path, const std::vector<ImagePage>& pages);
