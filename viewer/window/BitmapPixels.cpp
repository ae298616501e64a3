/*
 * Turns a bitmap's stored bytes into top-down RGBA rows. bitmapPixels checks the header, colour
 * table and rows against the length of the bytes before reading any pixel, then copies colours
 * directly at 24 and 32 bits and looks them up in the table at lower depths. The pixels gather in
 * a local vector that moves into the image last, so a failure at any step leaves the image empty.
 */
#include "viewer/window/BitmapPixels.h"

#include <cstddef>

namespace {

uint32_t readU32(const unsigned char* at)
{
    // The top byte is widened first: shifted as an int, 0x80 or more would run into the sign bit.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Colour table entries are stored blue, green, red, unused.
void putColour(const unsigned char* bgr, uint8_t* rgba)
{
    rgba[0] = bgr[2];
    rgba[1] = bgr[1];
    rgba[2] = bgr[0];
    rgba[3] = 255;
}

}  // namespace

bool bitmapPixels(const StandInBitmap& bitmap, RgbaImage& image)
{
    image = RgbaImage{};
    const std::vector<unsigned char>& dib = bitmap.dib;
    const int bits = bitmap.bitCount;
    if (dib.size() < 40 || bitmap.width <= 0 || bitmap.height == 0 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
        return false;
    const size_t headerSize = readU32(dib.data());
    const size_t coloursUsed = readU32(dib.data() + 32);
    // Zero means a full table at 8 bits or fewer, so 16 entries at 4 bits. Deeper bitmaps may
    // carry a table too, which is only skipped.
    const size_t colours = bits <= 8 ? (coloursUsed != 0 ? coloursUsed : size_t{1} << bits) : coloursUsed;
    const size_t width = static_cast<size_t>(bitmap.width);
    const bool bottomUp = bitmap.height > 0;
    const size_t rows = bottomUp ? bitmap.height : -static_cast<int64_t>(bitmap.height);
    // Rows are padded to 32 bits: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
    const size_t rowSize = (width * bits + 31) / 32 * 4;
    const size_t pixelsAt = headerSize + colours * 4;
    // The start of the pixels is checked before the subtraction, which would otherwise wrap
    // around.
    if (headerSize > dib.size() || pixelsAt > dib.size() || (dib.size() - pixelsAt) / rowSize < rows)
        return false;
    const unsigned char* table = dib.data() + headerSize;
    std::vector<uint8_t> pixels(width * rows * 4);
    for (size_t row = 0; row < rows; ++row) {
        const unsigned char* source = dib.data() + pixelsAt + (bottomUp ? rows - 1 - row : row) * rowSize;
        uint8_t* target = pixels.data() + row * width * 4;
        for (size_t x = 0; x < width; ++x, target += 4) {
            if (bits > 8) {
                putColour(source + x * (bits / 8), target);
                continue;
            }
            // Indexed pixels fill each byte from its high bits down.
            const size_t bitAt = x * bits;
            // At 4 bits, x = 3 gives bit 12: byte 1, shifted by 0, so its low half.
            const unsigned index = (source[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
            // A table shorter than the depth allows would otherwise have pixel bytes read as
            // colours.
            if (index >= colours)
                return false;
            putColour(table + index * 4, target);
        }
    }
    image.width = bitmap.width;
    image.height = static_cast<int>(rows);
    image.pixels = std::move(pixels);
    return true;
}
