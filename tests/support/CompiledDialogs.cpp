#include "tests/support/CompiledDialogs.h"

#include "tests/support/DialogFixtures.h"

#include <stdexcept>

namespace {

// Reads a DLGTEMPLATE (the classic form, with a font). Every read is checked:
// a template that runs past its resource is a failure, not a crash.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size) : data(data), size(size) {}

    bool read(CompiledDialog* dialog)
    {
        dialog->style = u32();
        u32();   // extended style
        uint16_t itemCount = u16();
        u16();   // x
        u16();   // y
        dialog->width = static_cast<int16_t>(u16());
        dialog->height = static_cast<int16_t>(u16());
        dialog->menu = numberOrText();
        dialog->windowClass = numberOrText();
        dialog->title = text();
        if (dialog->style & dsSetFont) {
            dialog->pointSize = u16();
            dialog->face = text();
        }
        for (uint16_t i = 0; i < itemCount && !overrun; ++i)
            dialog->items.push_back(item());
        return !overrun;
    }

private:
    CompiledItem item()
    {
        at = (at + 3) & ~size_t{3};
        CompiledItem item{};
        item.style = u32();
        u32();   // extended style
        item.x = static_cast<int16_t>(u16());
        item.y = static_cast<int16_t>(u16());
        item.width = static_cast<int16_t>(u16());
        item.height = static_cast<int16_t>(u16());
        item.id = u16();
        if (u16() == 0xFFFF)
            item.windowClass = u16();
        else
            overrun = true;   // our templates name their classes by number only
        item.text = text();
        at += u16();   // creation data
        return item;
    }

    uint16_t u16()
    {
        if (overrun || size - at < 2) {
            overrun = true;
            return 0;
        }
        at += 2;
        return static_cast<uint16_t>(data[at - 2] | data[at - 1] << 8);
    }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }

    // A 16-bit text up to its NUL, kept as ASCII: our texts hold nothing else.
    std::string text()
    {
        std::string result;
        for (uint16_t unit = u16(); unit != 0 && !overrun; unit = u16())
            result += unit < 0x80 ? static_cast<char>(unit) : '?';
        return result;
    }

    // 0 for none, the number after 0xFFFF; a text is not expected here.
    uint16_t numberOrText()
    {
        uint16_t first = u16();
        if (first == 0xFFFF)
            return u16();
        if (first != 0)
            overrun = true;
        return 0;
    }

    const unsigned char* data;
    size_t size;
    size_t at = 0;
    bool overrun = false;
};

}  // namespace

bool readCompiledDialog(const unsigned char* data, size_t size, CompiledDialog& dialog)
{
    return TemplateReader(data, size).read(&dialog);
}

CompiledDialog compiledDialog(int templateId)
{
    std::vector<unsigned char> bytes = fixtureTemplate(templateId);
    CompiledDialog dialog{};
    if (!readCompiledDialog(bytes.data(), bytes.size(), dialog))
        throw std::runtime_error("template " + std::to_string(templateId) + " does not read");
    return dialog;
}
