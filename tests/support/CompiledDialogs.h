// The plug-in's dialog templates as the resource compiler wrote them, read
// word by word without the viewer's own reader: what tests compare against,
// so that the layout stands only in Tobrinel.rc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Windows values that the stand-in headers do not carry.
const uint32_t wsPopup = 0x80000000;
const uint32_t wsChild = 0x40000000;
const uint32_t wsVisible = 0x10000000;
const uint32_t wsDisabled = 0x08000000;
const uint32_t wsCaption = 0x00C00000;
const uint32_t wsTabStop = 0x00010000;
const uint32_t dsModalFrame = 0x80;
const uint32_t dsSetFont = 0x40;
const uint16_t buttonClass = 0x80;
const uint16_t staticClass = 0x82;
const uint16_t noItemId = 0xFFFF;
const uint16_t englishUnitedKingdom = 0x0809;

struct CompiledItem {
    uint32_t style;
    uint16_t id;
    uint16_t windowClass;
    std::string text;
    int16_t x, y, width, height;
};

struct CompiledDialog {
    uint32_t style;
    int16_t width, height;
    uint16_t menu, windowClass;
    std::string title;
    uint16_t pointSize;
    std::string face;
    std::vector<CompiledItem> items;
};

// Reads a DLGTEMPLATE (the classic form, with a font). False when the
// template runs past its size or holds what the plug-in's templates do not.
bool readCompiledDialog(const unsigned char* data, size_t size, CompiledDialog& dialog);

// The plug-in's compiled template of that number, read so; throws when there is none.
CompiledDialog compiledDialog(int templateId);
