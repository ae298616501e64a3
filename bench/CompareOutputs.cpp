// Compares an output written from its source's stored bytes with the same
// output written by libqpdf's writer: the same objects after resolving, object
// numbers aside, and the first, middle and last pages drawn alike by pdftoppm.
//
//   compare_outputs STORED.pdf LIBQPDF.pdf
//
// Exit status 0 when they agree; otherwise says where they differ.
#include "tests/support/PdfMeaning.h"

#include <qpdf/QPDF.hh>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

std::string rendered(const std::string& path, int page)
{
    std::string command = "pdftoppm -q -r 9 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                          path + "'";
    std::string image;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return image;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        image.append(buffer, got);
    return pclose(pipe) == 0 ? image : "";
}

int pageCount(const std::string& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    return static_cast<int>(pdf.getAllPages().size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: compare_outputs STORED.pdf LIBQPDF.pdf\n";
        return 2;
    }
    const std::string stored = argv[1];
    const std::string rewritten = argv[2];
    try {
        if (pdfMeaning(stored) != pdfMeaning(rewritten)) {
            std::cerr << stored << ": its objects differ from those of " << rewritten << "\n";
            return 1;
        }
        int pages = pageCount(stored);
        for (int page : {1, (pages + 1) / 2, pages}) {
            std::string image = rendered(stored, page);
            if (image.empty() || image != rendered(rewritten, page)) {
                std::cerr << stored << ": page " << page << " is drawn otherwise than in " << rewritten << "\n";
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
