#include "tests/support/ImagePdf.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

const size_t pixelRows = 1000;

class PdfFile {
public:
    explicit PdfFile(const std::string& path) : out(path, std::ios::binary) { add("%PDF-1.4\n"); }

    void add(const std::string& text) { add(text.data(), text.size()); }
    void add(const char* bytes, size_t length)
    {
        out.write(bytes, static_cast<std::streamsize>(length));
        written += length;
    }
    // Objects are numbered from 1 in the order they are begun.
    void beginObject()
    {
        offsets.push_back(written);
        // The offset is stored first: it must point at the header's first byte, and the new size
        // is the object's number.
        add(std::to_string(offsets.size()) + " 0 obj\n");
    }
    void object(const std::string& body)
    {
        beginObject();
        add(body + "\nendobj\n");
    }
    // Bytes from a xorshift generator seeded by the object's number, so that
    // no two images are alike.
    void imageObject(size_t bytes)
    {
        beginObject();
        // Each row is bytes / 1000 pixels, so 2000000 bytes give an image 2000 wide and 1000 high.
        // A remainder would make /Length disagree with the dimensions.
        add("<< /Type /XObject /Subtype /Image /Width " + std::to_string(bytes / pixelRows) + " /Height " +
            std::to_string(pixelRows) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
            std::to_string(bytes) + " >>\nstream\n");
        // The state must not be zero, as xorshift would then yield only zeros.
        uint64_t state = 0x9e3779b97f4a7c15ull * (offsets.size() + 1);
        // One 64 KiB block is refilled, so memory use does not grow with the image.
        std::string block(1 << 16, '\0');
        for (size_t left = bytes; left > 0;) {
            size_t part = left < block.size() ? left : block.size();
            for (size_t at = 0; at < part; ++at) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                block[at] = static_cast<char>(state >> 32);
            }
            add(block.data(), part);
            left -= part;
        }
        add("\nendstream\nendobj\n");
    }
    void finish(int root)
    {
        size_t xref = written;
        add("xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t offset : offsets) {
            // An entry is exactly 20 bytes, plus the terminator.
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            add(entry);
        }
        add("trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        // Closing flushes the buffer, so this one test also catches earlier failed writes.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write the PDF");
    }

private:
    std::ofstream out;
    size_t written = 0;
    std::vector<size_t> offsets;
};

std::string text(double value)
{
    char text[32];
    // Drops trailing zeros: 595.0 becomes 595.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

void writeImagePdf(const std::string& path, const std::vector<ImagePage>& pages)
{
    PdfFile file(path);
    file.object("<< /Type /Catalog /Pages 2 0 R >>");
    // A page's contents and image follow it: the kids' numbers are counted ahead.
    std::string kids;
    // Objects 1 to 3 are the catalog, page tree and font. Pages with, without and with an image
    // are then numbered 4, 7 and 8.
    int objects = 3;
    for (const ImagePage& page : pages) {
        kids += std::to_string(objects + 1) + " 0 R ";
        objects += page.imageBytes > 0 ? 3 : 1;
    }
    file.object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    file.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // This second count must advance exactly as the first did.
    objects = 3;
    int number = 0;
    for (const ImagePage& page : pages) {
        ++number;
        int self = ++objects;
        std::string box = "/MediaBox [0 0 " + text(page.width) + " " + text(page.height) + "]";
        if (page.imageBytes == 0) {
            file.object("<< /Type /Page /Parent 2 0 R " + box + " >>");
            continue;
        }
        objects += 2;
        // The matrix stretches the unit-square image over the page; Q undoes it before the text is
        // placed.
        const std::string drawing = "q " + text(page.width) + " 0 0 " + text(page.height) +
                                    " 0 0 cm /Im Do Q BT /F1 24 Tf 36 36 Td (Page " + std::to_string(number) +
                                    ") Tj ET";
        file.object("<< /Type /Page /Parent 2 0 R " + box + " /Contents " + std::to_string(self + 1) +
                    " 0 R /Resources << /XObject << /Im " + std::to_string(self + 2) +
                    " 0 R >> /Font << /F1 3 0 R >> >> >>");
        file.object("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream");
        file.imageObject(page.imageBytes);
    }
    file.finish(1);
}
