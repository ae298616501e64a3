/*
 * Repaints a window, copies its rectangle from the screen into a bitmap, reads the pixels back and
 * writes them as an uncompressed BMP. Because the source is the screen, a window lying over it
 * shows in the picture too.
 */
#include "tests/windows/host/Screenshots.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

bool writeBmp(const std::string& path, const BITMAPINFOHEADER& header, const std::vector<unsigned char>& pixels)
{
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;  // "BM"
    // Pixels follow the 14-byte and 40-byte headers, at offset 54; a 24-bit picture has no colour
    // table between.
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(&fileHeader, sizeof fileHeader, 1, file) == 1 &&
                   std::fwrite(&header, sizeof header, 1, file) == 1 &&
                   std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool saveWindowPicture(HostWindow hostWindow, const std::string& bmpPath)
{
    HWND window = static_cast<HWND>(hostWindow);
    // RDW_UPDATENOW paints before the call returns, so the copy below does not catch stale
    // content.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT bounds;
    if (!GetWindowRect(window, &bounds))
        return false;
    int width = bounds.right - bounds.left;
    int height = bounds.bottom - bounds.top;

    // Waiting for nothing lets Wine hand what was painted to the X server.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);

    // What the screen shows where the window stands: children, frame and all.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen, because a fresh memory DC holds a monochrome bitmap and would give
    // a monochrome picture.
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, bounds.left, bounds.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, previous);

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up rows
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and gets 304.
    std::vector<unsigned char> pixels(static_cast<size_t>((width * 3 + 3) & ~3) * height);
    // The call returns the number of rows copied, so fewer than height is a failure. The result is
    // kept until the handles are released.
    bool copied = GetDIBits(memory, picture, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
                            DIB_RGB_COLORS) == height;
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied && writeBmp(bmpPath, header, pixels);
}
