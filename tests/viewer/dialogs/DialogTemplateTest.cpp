#include "resources/ResourceNumbers.h"
#include "tests/support/CompiledDialogs.h"
#include "tests/support/DialogFixtures.h"
#include "viewer/dialogs/DialogTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Uses EXPECT because ASSERT needs a function that returns void. After a failed parse the caller
// therefore goes on with whatever the template holds.
DialogTemplate parsed(const std::vector<unsigned char>& bytes)
{
    DialogTemplate dialog;
    EXPECT_TRUE(parseDialogTemplate(bytes.data(), bytes.size(), dialog));
    return dialog;
}

// The kind the viewer gives an item of the plug-in's templates, from its
// window class and, for a button, the low four bits of its style.
ItemKind kindOf(const CompiledItem& item)
{
    // The class must be asked first: the low style bits have other meanings for a static, where 1
    // is centred text and not a default push button.
    if (item.windowClass == staticClass)
        return ItemKind::staticText;
    // These four bits hold the button's type; flags such as BS_LEFT lie above them and must not
    // disturb the choice. Plain (0) and default (1) push buttons both end in the default branch.
    switch (item.style & 0xF) {
    case 0x3:
        return ItemKind::checkBox;
    case 0x7:
        return ItemKind::groupBox;
    default:
        return ItemKind::pushButton;
    }
}

// The viewer reads each of the plug-in's templates as the resource compiler wrote it.
TEST(DialogTemplate, ThePlugInsTemplatesAsCompiled)
{
    for (int templateId : {OptionsDialogTemplate, ProgressWindowTemplate}) {
        SCOPED_TRACE("template " + std::to_string(templateId));
        CompiledDialog compiled = compiledDialog(templateId);
        DialogTemplate dialog = parsed(fixtureTemplate(templateId));
        EXPECT_FALSE(dialog.extended);
        EXPECT_EQ(dialog.style, compiled.style);
        EXPECT_EQ(dialog.width, compiled.width);
        EXPECT_EQ(dialog.height, compiled.height);
        EXPECT_EQ(dialog.title, compiled.title);
        EXPECT_EQ(dialog.fontSize, compiled.pointSize);
        EXPECT_EQ(dialog.fontName, compiled.face);
        // Asserted, since the loop below indexes both lists by the same number; the items must
        // also come in the same order.
        ASSERT_EQ(dialog.items.size(), compiled.items.size());
        for (size_t i = 0; i < compiled.items.size(); ++i) {
            const TemplateItem& item = dialog.items[i];
            const CompiledItem& want = compiled.items[i];
            SCOPED_TRACE("item \"" + want.text + "\"");
            // An item without an id of its own reads as -1, which is also what the alignment test
            // searches for.
            EXPECT_EQ(item.id, want.id == noItemId ? -1 : want.id);
            EXPECT_EQ(item.style, want.style);
            EXPECT_EQ(item.kind, kindOf(want));
            EXPECT_EQ(item.text, want.text);
            EXPECT_EQ(item.x, want.x);
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.width, want.width);
            EXPECT_EQ(item.height, want.height);
            EXPECT_EQ(isTabStop(item), (want.style & wsTabStop) != 0);
            EXPECT_TRUE(isVisible(item));
            EXPECT_EQ(isAutomaticCheckBox(item), want.windowClass == buttonClass && (want.style & 0xF) == 0x3);
            // The class check matters here: a CTEXT item also has 1 in its low bits and would
            // otherwise be expected to be a default push button.
            EXPECT_EQ(isDefaultPushButton(item), want.windowClass == buttonClass && (want.style & 0xF) == 0x1);
        }
    }
}

// Where the texts stand in their boxes, from their styles in Tobrinel.rc.
TEST(DialogTemplate, TextAlignmentOfThePlugInsItems)
{
    struct AlignCase {
        int templateId;
        int itemId;
        TextAlign align;
    };
    const AlignCase cases[] = {
        {OptionsDialogTemplate, SplitItem, TextAlign::centre},
        {OptionsDialogTemplate, ReloadItem, TextAlign::left},        // BS_LEFT
        {ProgressWindowTemplate, PageCounterItem, TextAlign::left},  // LTEXT
        {ProgressWindowTemplate, -1, TextAlign::right},              // RTEXT "Extracting page:"
        {ProgressWindowTemplate, SizeLabelItem, TextAlign::centre},  // CTEXT
    };
    for (const AlignCase& c : cases) {
        DialogTemplate dialog = parsed(fixtureTemplate(c.templateId));
        // Takes the first item with the id. Items without one share -1, so that case rests on
        // "Extracting page:" being the first of them in its template.
        auto item = std::find_if(dialog.items.begin(), dialog.items.end(),
                                 [&](const TemplateItem& candidate) { return candidate.id == c.itemId; });
        // Asserted because the iterator is dereferenced next.
        ASSERT_NE(item, dialog.items.end()) << c.itemId;
        EXPECT_EQ(textAlign(*item), c.align) << c.itemId;
    }
}

TEST(DialogTemplate, ExtendedTemplateWithWideNumbersAndTexts)
{
    DialogTemplate dialog = parsed(fixtureTemplate(201));
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.exStyle, 0x100u);
    // The expected title is UTF-8. Its last character lies outside the 16-bit range, so the
    // template holds it as a surrogate pair that must come out as one four-byte sequence. The
    // literal is split before the "e" because that is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(dialog.title, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(dialog.fontSize, 9);
    EXPECT_EQ(dialog.fontName, "MS Shell Dlg");
    ASSERT_EQ(dialog.items.size(), 3u);
    // 70000 is more than 16 bits can hold; read as a 16-bit id it would come out as 4464.
    EXPECT_EQ(dialog.items[0].id, 70000);
    EXPECT_TRUE(isDefaultPushButton(dialog.items[0]));
    EXPECT_EQ(dialog.items[1].kind, ItemKind::editText);
    EXPECT_FALSE(isEnabled(dialog.items[1]));
    EXPECT_EQ(dialog.items[2].kind, ItemKind::other);
}

// Tries every length from 0 to one byte short of the whole. This also asks something of the
// fixtures: they must end with the last byte the parser needs, as spare padding at the end would
// let a cut template parse.
TEST(DialogTemplate, EveryCutOffTemplateIsRefused)
{
    for (int id : {OptionsDialogTemplate, ProgressWindowTemplate, 201}) {
        std::vector<unsigned char> whole = fixtureTemplate(id);
        for (size_t size = 0; size < whole.size(); ++size) {
            // A buffer of exactly the cut size, so that a read past it is a read past the allocation.
            std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            DialogTemplate dialog;
            EXPECT_FALSE(parseDialogTemplate(cut.data(), cut.size(), dialog)) << id << " cut to " << size;
        }
    }
}

// Hand-made templates: a DLGTEMPLATE header without font, then what each case adds.
std::vector<unsigned char> header(uint16_t itemCount)
{
    // 18 bytes of header, then no menu and the default class (two zero words).
    std::vector<unsigned char> bytes(22, 0);
    // The style is stored low byte first, so byte 3 is its highest and the value becomes
    // 0x80000000.
    bytes[3] = 0x80;   // WS_POPUP; no font
    // The item count follows the two four-byte styles, again low byte first: 0xFFFF fills both
    // bytes with 255.
    bytes[8] = static_cast<unsigned char>(itemCount);
    bytes[9] = static_cast<unsigned char>(itemCount >> 8);
    return bytes;
}

// Adds 16-bit words low byte first, so 0x5000 goes in as 0x00, 0x50. A 32-bit value must be given
// as two words, the low one first.
void appendWords(std::vector<unsigned char>& bytes, std::initializer_list<uint16_t> words)
{
    for (uint16_t word : words) {
        bytes.push_back(static_cast<unsigned char>(word));
        bytes.push_back(static_cast<unsigned char>(word >> 8));
    }
}

struct HostileCase {
    const char* name;
    std::vector<unsigned char> bytes;
};

TEST(DialogTemplate, HostileBytesAreRefused)
{
    std::vector<unsigned char> unterminatedTitle = header(0);
    // No zero word follows the letters, so the title runs into the end of the buffer.
    appendWords(unterminatedTitle, {'a', 'b', 'c'});
    // Announces 65535 items, yet the bytes end after the empty title.
    std::vector<unsigned char> manyItems = header(0xFFFF);
    appendWords(manyItems, {0});
    std::vector<unsigned char> ordinalWithoutNumber = header(0);
    // 0xFFFF where a text is expected announces a number in the next word, which is not there.
    appendWords(ordinalWithoutNumber, {0xFFFF});
    std::vector<unsigned char> oddLength = header(0);
    // One byte is only half of a UTF-16 unit, so the length has to be checked in whole words.
    oddLength.push_back('a');
    std::vector<unsigned char> hugeExtra = header(1);
    // The 22 header bytes and this word make 24, a multiple of four, so the item that follows
    // needs no padding in front.
    appendWords(hugeExtra, {0});                                    // no title
    // The words 0 and 0x5000 are the style 0x50000000, a visible child window.
    appendWords(hugeExtra, {0, 0x5000, 0, 0, 1, 2, 3, 4, 7});       // style, ex style, box, id
    // 0xFFFF, 0x80 names the button class by number. The item is well formed up to its last word,
    // so only the check of the extra byte count can refuse it.
    appendWords(hugeExtra, {0xFFFF, 0x80, 'O', 'K', 0, 0xFFFF});    // class, text, 65535 extra bytes
    const HostileCase cases[] = {
        {"empty", {}},
        {"header only in part", {0x00, 0x00, 0x00, 0x80, 0x00}},
        {"title without its end", unterminatedTitle},
        {"more items than bytes", manyItems},
        {"ordinal without its number", ordinalWithoutNumber},
        {"half a character", oddLength},
        {"extra bytes past the end", hugeExtra},
    };
    for (const HostileCase& c : cases) {
        DialogTemplate dialog;
        EXPECT_FALSE(parseDialogTemplate(c.bytes.data(), c.bytes.size(), dialog)) << c.name;
    }
    DialogTemplate dialog;
    // The size claims 100 bytes, so the refusal has to come from the null pointer and not from the
    // length.
    EXPECT_FALSE(parseDialogTemplate(nullptr, 100, dialog));
}

TEST(DialogTemplate, LoneSurrogatesBecomeReplacementCharacters)
{
    std::vector<unsigned char> bytes = header(0);
    // 0xD800 is a first half followed by "b", which must survive; 0xDC00 is a second half with no
    // first. 0xD83D stands right before the closing zero, which must still end the title and not
    // be taken as its partner. That makes three replacement characters.
    appendWords(bytes, {'a', 0xD800, 'b', 0xDC00, 0xD83D, 0});
    DialogTemplate dialog;
    ASSERT_TRUE(parseDialogTemplate(bytes.data(), bytes.size(), dialog));
    EXPECT_EQ(dialog.title, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
