#include "viewer/winapi/Resources.h"

#include "viewer/winapi/Modules.h"

#include <memory>
#include <utility>

namespace {

// An entry of a compiled resource file: data size and header size (32 bits
// each), the type and then the name (each 0xFFFF and a 16-bit number, or a
// NUL-terminated UTF-16 text), padding to four bytes, then data version,
// memory flags, language, version and characteristics. The data follows the
// header; the next entry starts at the next multiple of four.
const size_t entryLengthsSize = 8;
const size_t entryTailSize = 16;
const size_t languageOffsetInTail = 6;
const uint16_t numberedName = 0xFFFF;

uint16_t readU16(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint32_t readU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(readU16(bytes)) | static_cast<uint32_t>(readU16(bytes + 2)) << 16;
}

size_t alignedToFour(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

struct ResourceName {
    bool numbered;
    uint16_t number;
};

// Reads a type or name field at *offset (not beyond the header's end); false
// when it runs past the header.
bool readName(const unsigned char* header, size_t headerSize, size_t* offset, ResourceName* name)
{
    size_t at = *offset;
    if (headerSize - at < 2)
        return false;
    if (readU16(header + at) == numberedName) {
        if (headerSize - at < 4)
            return false;
        *name = {true, readU16(header + at + 2)};
        *offset = at + 4;
        return true;
    }
    for (; headerSize - at >= 2; at += 2) {
        if (readU16(header + at) == 0) {
            *name = {false, 0};
            *offset = at + 2;
            return true;
        }
    }
    return false;
}

bool isNumbered(const ResourceName& name, uint16_t number) { return name.numbered && name.number == number; }

// Windows keeps a bitmap until it is deleted or the process ends; the plug-in
// never deletes its own, so the stand-in keeps every one it handed out.
std::vector<std::unique_ptr<StandInBitmap>>& bitmapsHandedOut()
{
    static std::vector<std::unique_ptr<StandInBitmap>> bitmaps;
    return bitmaps;
}

const uint32_t uncompressedBitmap = 0;   // BI_RGB

}  // namespace

bool readBitmapShape(const unsigned char* dib, size_t size, StandInBitmap* bitmap)
{
    const size_t infoHeaderSize = 40;
    if (size < infoHeaderSize)
        return false;
    uint32_t headerSize = readU32(dib);
    auto width = static_cast<int32_t>(readU32(dib + 4));
    auto height = static_cast<int32_t>(readU32(dib + 8));
    uint16_t planes = readU16(dib + 12);
    uint16_t bitCount = readU16(dib + 14);
    uint32_t compression = readU32(dib + 16);
    uint32_t coloursUsed = readU32(dib + 32);
    bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                      bitCount == 32;
    if (headerSize < infoHeaderSize || headerSize > size || width <= 0 || height == 0 || planes != 1 ||
        !knownDepth || compression != uncompressedBitmap)
        return false;
    uint64_t colours = coloursUsed != 0 ? coloursUsed : bitCount <= 8 ? uint64_t{1} << bitCount : 0;
    uint64_t rest = size - headerSize;
    if (colours > rest / 4)
        return false;
    rest -= colours * 4;
    uint64_t rowSize = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (rows > rest / rowSize)
        return false;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitCount = bitCount;
    return true;
}


bool findResourceEntry(const unsigned char* image, size_t imageSize, uint16_t type, uint16_t id,
                       ResourceEntry* found)
{
    size_t offset = 0;
    while (offset <= imageSize && imageSize - offset >= entryLengthsSize) {
        const unsigned char* entry = image + offset;
        size_t room = imageSize - offset;
        size_t dataSize = readU32(entry);
        size_t headerSize = readU32(entry + 4);
        if (headerSize < entryLengthsSize + entryTailSize || headerSize > room || dataSize > room - headerSize)
            return false;
        size_t at = entryLengthsSize;
        ResourceName entryType;
        ResourceName entryName;
        if (!readName(entry, headerSize, &at, &entryType) || !readName(entry, headerSize, &at, &entryName))
            return false;
        at = alignedToFour(at);
        if (at > headerSize || headerSize - at < entryTailSize)
            return false;
        if (isNumbered(entryType, type) && isNumbered(entryName, id)) {
            *found = {readU16(entry + at + languageOffsetInTail), entry + headerSize, dataSize};
            return true;
        }
        offset = alignedToFour(offset + headerSize + dataSize);
    }
    return false;
}

const unsigned char* standInFindResource(HMODULE module, uint16_t type, uint16_t id, size_t* size)
{
    if (module == nullptr)
        return nullptr;
    const std::vector<unsigned char>& image = standInModule(module)->resources;
    ResourceEntry entry;
    if (!findResourceEntry(image.data(), image.size(), type, id, &entry))
        return nullptr;
    *size = entry.size;
    return entry.data;
}

extern "C" HANDLE WINAPI LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT)
{
    // Only bitmaps named by number, at the size they are stored in.
    auto number = reinterpret_cast<uintptr_t>(name);
    if (type != IMAGE_BITMAP || number > 0xFFFF)
        return nullptr;
    size_t size = 0;
    const unsigned char* dib = standInFindResource(module, bitmapResourceType, static_cast<uint16_t>(number), &size);
    StandInBitmap bitmap;
    if (dib == nullptr || !readBitmapShape(dib, size, &bitmap))
        return nullptr;
    int64_t storedHeight = bitmap.height < 0 ? -static_cast<int64_t>(bitmap.height) : bitmap.height;
    if ((width != 0 && width != bitmap.width) || (height != 0 && height != storedHeight))
        return nullptr;
    bitmap.dib.assign(dib, dib + size);
    bitmapsHandedOut().push_back(std::make_unique<StandInBitmap>(std::move(bitmap)));
    return bitmapsHandedOut().back().get();
}
