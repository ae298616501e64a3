// Resources as a module carries them: a reader of the compiled resource script
// (the .res format) and the look-ups that Windows makes on a module.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Resource types, by the numbers Windows gives them.
const uint16_t bitmapResourceType = 2;
const uint16_t dialogResourceType = 5;

struct ResourceEntry {
    uint16_t language;           // a Windows language id, 0x0809 for English (United Kingdom)
    const unsigned char* data;   // inside the image
    size_t size;
};

// Looks through a compiled resource image for the entry of that numeric type
// and id. False when there is none, or when the image is malformed before it:
// every length is checked against the image and nothing beyond it is read.
// Entries named by text are passed over.
bool findResourceEntry(const unsigned char* image, size_t imageSize, uint16_t type, uint16_t id,
                       ResourceEntry* found);

// The data of a module's resource (for a dialog its DLGTEMPLATE), or null; it
// lives as long as the module.
const unsigned char* standInFindResource(HMODULE module, uint16_t type, uint16_t id, size_t* size);

// What LoadImageA gives back for a bitmap. The plug-in never deletes it, so it
// lives as long as the process, kept by the stand-in.
struct StandInBitmap {
    int32_t width;
    int32_t height;   // positive: rows stored bottom-up
    uint16_t bitCount;
    std::vector<unsigned char> dib;   // info header, colour table and pixels, as stored
};

// The shape of a device-independent bitmap (its info header, colour table and
// pixels), checked against its length; false for what the stand-in does not
// serve: only uncompressed bitmaps, and nothing beyond `size` is read.
bool readBitmapShape(const unsigned char* dib, size_t size, StandInBitmap* bitmap);

inline const StandInBitmap* standInBitmap(HANDLE bitmap) { return static_cast<const StandInBitmap*>(bitmap); }
