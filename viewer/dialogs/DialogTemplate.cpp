#include "viewer/dialogs/DialogTemplate.h"

#include <cstring>

namespace {

// Style bits as Windows defines them.
const uint32_t dsSetFont = 0x40;
const uint32_t wsTabStop = 0x00010000;
const uint32_t wsDisabled = 0x08000000;
const uint32_t wsVisible = 0x10000000;
// The low four bits hold a number, not separate flags, so they are compared after masking: 0x03 is
// a type of its own, not 0x01 and 0x02 together.
const uint32_t buttonTypeMask = 0x0F;
const uint32_t bsDefPushButton = 0x01;
const uint32_t bsCheckBox = 0x02;
const uint32_t bsAutoCheckBox = 0x03;
const uint32_t bsRadioButton = 0x04;
const uint32_t bs3State = 0x05;
const uint32_t bsAuto3State = 0x06;
const uint32_t bsGroupBox = 0x07;
const uint32_t bsAutoRadioButton = 0x09;
const uint32_t bsHorizontalMask = 0x300;
const uint32_t bsLeft = 0x100;
const uint32_t bsRight = 0x200;
const uint32_t staticTypeMask = 0x1F;
const uint32_t ssCentre = 0x01;
const uint32_t ssRight = 0x02;

// Classes that a template may give by number.
const uint16_t buttonClass = 0x80;
const uint16_t editClass = 0x81;
const uint16_t staticClass = 0x82;

// The first byte carries the length and the top bits, each later byte six more bits. 0xE9 is below
// 0x800 and gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9. The caller passes no surrogates,
// and the highest pair gives 0x10FFFF, so four bytes are enough.
void appendUtf8(std::string& text, uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads little-endian fields; once a read would pass the end, every later read
// fails too and gives zeros.
class Reader {
public:
    Reader(const unsigned char* bytes, size_t size) : bytes(bytes), size(size) {}

    bool ok() const { return good; }

    // Shifting makes the result independent of the host's byte order: the bytes 0x34 0x12 give
    // 0x1234. A failed take leaves the zeros in place.
    uint16_t word()
    {
        unsigned char raw[2] = {0, 0};
        take(raw, sizeof raw);
        return static_cast<uint16_t>(raw[0] | (raw[1] << 8));
    }

    uint32_t dword()
    {
        // The low half is read in a statement of its own, since two calls within one expression
        // could run in either order.
        uint32_t low = word();
        return low | (static_cast<uint32_t>(word()) << 16);
    }

    // The cast brings back the sign: 0xFFFF becomes -1.
    int16_t coordinate() { return static_cast<int16_t>(word()); }

    // Items start on a four-byte boundary, counted from the template's start.
    void alignToDword()
    {
        // The outer remainder covers an offset that is already aligned: at 18 the padding is 2, at
        // 20 it is (4 - 0) % 4 = 0 rather than 4.
        size_t padding = (4 - at % 4) % 4;
        if (size - at < padding)
            good = false;
        else
            at += padding;
    }

    // A NUL-terminated UTF-16 text, given back as UTF-8.
    std::string text()
    {
        std::string result;
        // Ends on every input, as each pass either moves forward by at least one unit or fails. A
        // text cut short is returned as far as it got, and the failure then refuses the whole
        // template.
        for (;;) {
            uint16_t unit = word();
            if (!good || unit == 0)
                return result;
            uint32_t code = unit;
            if (unit >= 0xD800 && unit < 0xDC00 && size - at >= 2) {
                // The next unit is only looked at, so one that does not complete the pair is
                // decoded by itself in the next pass.
                uint16_t next = peekWord();
                if (next >= 0xDC00 && next < 0xE000) {
                    word();
                    // Each half gives ten bits: 0xD83D and 0xDE00 make 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((unit - 0xD800u) << 10) + (next - 0xDC00u);
                }
            }
            if (code >= 0xD800 && code < 0xE000)
                code = 0xFFFD;   // a surrogate without its partner
            appendUtf8(result, code);
        }
    }

    // A field that is empty (0), a number (0xFFFF and the number) or a text.
    // Gives the text, and the number through `ordinal` (0 when there is none).
    std::string textOrOrdinal(uint16_t& ordinal)
    {
        ordinal = 0;
        // Looked at without moving on, because the first unit of a plain text must still be there
        // for text() to read.
        uint16_t first = peekWord();
        if (!good)
            return {};
        if (first == 0) {
            word();
            return {};
        }
        if (first == 0xFFFF) {
            word();
            ordinal = word();
            return {};
        }
        return text();
    }

    // The count is compared with what is left rather than added to the position first, so a large
    // count cannot overflow the sum.
    void skip(size_t count)
    {
        if (size - at < count)
            good = false;
        else
            at += count;
    }

private:
    void take(unsigned char* target, size_t count)
    {
        if (!good || size - at < count) {
            good = false;
            return;
        }
        std::memcpy(target, bytes + at, count);
        at += count;
    }

    uint16_t peekWord()
    {
        if (size - at < 2) {
            good = false;
            return 0;
        }
        return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    }

    const unsigned char* bytes;
    size_t size;
    // Never passes size, which keeps the unsigned size - at from wrapping in the checks above.
    size_t at = 0;
    bool good = true;
};

// The name must be given in capitals; only a to z in the text are folded, whatever the locale. The
// length test comes first, so name[i] stays within the name.
bool sameLetters(const std::string& text, const char* name)
{
    if (text.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != name[i])
            return false;
    }
    return true;
}

// The automatic and the plain types fall together here; isAutomaticCheckBox looks at the style
// again to tell them apart. Types not listed, 0x00 and the default button among them, count as
// push buttons.
ItemKind buttonKind(uint32_t style)
{
    switch (style & buttonTypeMask) {
    case bsCheckBox:
    case bsAutoCheckBox:
    case bs3State:
    case bsAuto3State:
        return ItemKind::checkBox;
    case bsRadioButton:
    case bsAutoRadioButton:
        return ItemKind::radioButton;
    case bsGroupBox:
        return ItemKind::groupBox;
    default:
        return ItemKind::pushButton;
    }
}

// A class comes either as a number, with an empty name, or as a name, with the number 0, so the
// two halves of each test never compete.
ItemKind itemKind(uint16_t classOrdinal, const std::string& className, uint32_t style)
{
    if (classOrdinal == buttonClass || sameLetters(className, "BUTTON"))
        return buttonKind(style);
    if (classOrdinal == staticClass || sameLetters(className, "STATIC"))
        return ItemKind::staticText;
    if (classOrdinal == editClass || sameLetters(className, "EDIT"))
        return ItemKind::editText;
    return ItemKind::other;
}

void readHeader(Reader& reader, DialogTemplate& dialog, uint16_t& itemCount)
{
    dialog.extended = false;
    // These two words tell the forms apart: 1 and 0xFFFF mark the extended one. In the plain form
    // they are already the halves of the style, so 0x00C0 and 0x80C8 are joined to 0x80C800C0
    // below instead of being read again.
    uint16_t version = reader.word();
    uint16_t signature = reader.word();
    if (version == 1 && signature == 0xFFFF) {
        dialog.extended = true;
        reader.dword();   // help context
        dialog.exStyle = reader.dword();
        dialog.style = reader.dword();
    } else {
        dialog.style = version | (static_cast<uint32_t>(signature) << 16);
        dialog.exStyle = reader.dword();
    }
    itemCount = reader.word();
    dialog.x = reader.coordinate();
    dialog.y = reader.coordinate();
    dialog.width = reader.coordinate();
    dialog.height = reader.coordinate();
    uint16_t ordinal;
    // Menu and window class are not kept, but they vary in length and must be read to reach the
    // title.
    reader.textOrOrdinal(ordinal);   // menu
    reader.textOrOrdinal(ordinal);   // window class
    dialog.title = reader.textOrOrdinal(ordinal);
    dialog.fontSize = 0;
    dialog.fontName.clear();
    // The shell font style holds the set-font bit too.
    if ((dialog.style & dsSetFont) != 0) {
        dialog.fontSize = reader.word();
        // Only the extended form has these four bytes between size and name; left unread, they
        // would be taken for the start of the name.
        if (dialog.extended) {
            reader.word();   // weight
            reader.skip(2);  // italic, character set
        }
        dialog.fontName = reader.text();
    }
}

// The two forms hold the same facts in different order and width: the extended one starts with a
// help context, puts the extended style before the style, and has a 32-bit number.
TemplateItem readItem(Reader& reader, bool extended)
{
    TemplateItem item{};
    // The padding is skipped before an item rather than after it, so the last item may end the
    // buffer without any.
    reader.alignToDword();
    if (extended) {
        reader.dword();   // help context
        item.exStyle = reader.dword();
        item.style = reader.dword();
    } else {
        item.style = reader.dword();
        item.exStyle = reader.dword();
    }
    item.x = reader.coordinate();
    item.y = reader.coordinate();
    item.width = reader.coordinate();
    item.height = reader.coordinate();
    // The 16-bit number is widened with its sign, so 0xFFFF becomes -1, just as 0xFFFFFFFF does in
    // the extended form.
    item.id = extended ? static_cast<int32_t>(reader.dword()) : static_cast<int16_t>(reader.word());
    uint16_t classOrdinal;
    std::string className = reader.textOrOrdinal(classOrdinal);
    uint16_t textOrdinal;
    item.text = reader.textOrOrdinal(textOrdinal);
    // The item's own data is not kept, but its length decides where the next item begins.
    uint16_t extraBytes = reader.word();
    reader.skip(extraBytes);
    item.kind = itemKind(classOrdinal, className, item.style);
    return item;
}

}  // namespace

// On failure, a null buffer included, `result` keeps its old contents, since all parsing goes into
// a local object that is moved out at the end.
bool parseDialogTemplate(const unsigned char* bytes, size_t size, DialogTemplate& result)
{
    if (bytes == nullptr)
        return false;
    Reader reader(bytes, size);
    DialogTemplate dialog{};
    uint16_t itemCount = 0;
    readHeader(reader, dialog, itemCount);
    // Stopping at the first failure keeps a count of 65535 in a short buffer from adding that many
    // empty items. The item that failed is added too, but goes with the discarded dialog.
    for (uint16_t i = 0; i < itemCount && reader.ok(); ++i)
        dialog.items.push_back(readItem(reader, dialog.extended));
    if (!reader.ok())
        return false;
    result = std::move(dialog);
    return true;
}

bool isTabStop(const TemplateItem& item) { return (item.style & wsTabStop) != 0; }

bool isVisible(const TemplateItem& item) { return (item.style & wsVisible) != 0; }

bool isEnabled(const TemplateItem& item) { return (item.style & wsDisabled) == 0; }

bool isAutomaticCheckBox(const TemplateItem& item)
{
    // The type bits mean this only for buttons, so the kind is tested along with them: in a static
    // text, 0x02 means right-aligned.
    uint32_t type = item.style & buttonTypeMask;
    return item.kind == ItemKind::checkBox && (type == bsAutoCheckBox || type == bsAuto3State);
}

bool isDefaultPushButton(const TemplateItem& item)
{
    return item.kind == ItemKind::pushButton && (item.style & buttonTypeMask) == bsDefPushButton;
}

// Each kind keeps its alignment in different bits and has its own default: left for static texts,
// centre for push buttons, where 0x300, both bits set, also gives centre.
TextAlign textAlign(const TemplateItem& item)
{
    if (item.kind == ItemKind::staticText) {
        uint32_t type = item.style & staticTypeMask;
        return type == ssCentre ? TextAlign::centre : type == ssRight ? TextAlign::right : TextAlign::left;
    }
    if (item.kind == ItemKind::pushButton) {
        uint32_t horizontal = item.style & bsHorizontalMask;
        return horizontal == bsLeft ? TextAlign::left : horizontal == bsRight ? TextAlign::right : TextAlign::centre;
    }
    return TextAlign::left;
}
