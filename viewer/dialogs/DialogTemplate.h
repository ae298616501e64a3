// Dialog templates in the two binary forms that Windows resource compilers
// write (DLGTEMPLATE and DLGTEMPLATEEX). The bytes come from a plug-in's
// resources and are not trusted: every count and text is checked against the
// buffer, and a template that does not fit it is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ItemKind { pushButton, checkBox, radioButton, groupBox, staticText, editText, other };
enum class TextAlign { left, centre, right };

// An item as the template lays it out; positions and sizes in dialog units.
struct TemplateItem {
    int32_t id;   // -1 for items without a number
    uint32_t style;
    uint32_t exStyle;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    ItemKind kind;
    std::string text;   // UTF-8; empty when the template names a resource instead
};

struct DialogTemplate {
    bool extended;   // DLGTEMPLATEEX
    uint32_t style;
    uint32_t exStyle;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    std::string title;
    uint16_t fontSize;   // 0 when the template names no font
    std::string fontName;
    std::vector<TemplateItem> items;   // template order, which is the tab order
};

// Fills `result` and gives true when the bytes hold one whole template.
bool parseDialogTemplate(const unsigned char* bytes, size_t size, DialogTemplate& result);

bool isTabStop(const TemplateItem& item);
bool isVisible(const TemplateItem& item);
bool isEnabled(const TemplateItem& item);
// A check box that ticks and unticks itself when pressed.
bool isAutomaticCheckBox(const TemplateItem& item);
// A push button that the template marks as the default one.
bool isDefaultPushButton(const TemplateItem& item);
TextAlign textAlign(const TemplateItem& item);
