// A device-independent bitmap, as LoadImageA hands it out, turned into rows of
// RGBA pixels from the top down: what a tool kit draws a tool button from.
#pragma once

#include "viewer/winapi/Resources.h"

#include <cstdint>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // 4 bytes a pixel, rows top first, opaque
};

// False, with `image` left empty, for a bitmap whose depth is not served
// here (1, 4, 8, 24 and 32 bits are) or whose bytes fall short of its shape.
bool bitmapPixels(const StandInBitmap& bitmap, RgbaImage& image);
