#include "DialogFixtures.h"
#include "DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ItemRow {
    int32_t id;
    ItemKind kind;
    const char* text;
    int16_t x, y, width, height;
    bool tabStop;
};

DialogTemplate parsed(const std::vector<unsigned char>& bytes)
{
    DialogTemplate dialog;
    EXPECT_TRUE(parseDialogTemplate(bytes.data(), bytes.size(), dialog));
    return dialog;
}

void expectItems(const DialogTemplate& dialog, const std::vector<ItemRow>& rows)
{
    ASSERT_EQ(dialog.items.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TemplateItem& item = dialog.items[i];
        const ItemRow& row = rows[i];
        EXPECT_EQ(item.id, row.id) << row.text;
        EXPECT_EQ(item.kind, row.kind) << row.text;
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.x, row.x) << row.text;
        EXPECT_EQ(item.y, row.y) << row.text;
        EXPECT_EQ(item.width, row.width) << row.text;
        EXPECT_EQ(item.height, row.height) << row.text;
        EXPECT_EQ(isTabStop(item), row.tabStop) << row.text;
        EXPECT_TRUE(isVisible(item)) << row.text;
    }
}

TEST(DialogTemplate, OptionsDialogAsCompiled)
{
    DialogTemplate dialog = parsed(fixtureTemplate(103));
    EXPECT_FALSE(dialog.extended);
    EXPECT_EQ(dialog.width, 186);
    EXPECT_EQ(dialog.height, 87);
    EXPECT_EQ(dialog.title, "");
    EXPECT_EQ(dialog.fontSize, 8);
    EXPECT_EQ(dialog.fontName, "MS Sans Serif");
    expectItems(dialog, {
                            {1013, ItemKind::checkBox, "Keep bookmarks", 18, 43, 107, 10, true},
                            {1000, ItemKind::pushButton, "&Cancel", 129, 66, 50, 14, true},
                            {1001, ItemKind::pushButton, "Split", 67, 66, 50, 14, true},
                            {1007, ItemKind::pushButton, "WebSite", 7, 66, 50, 14, true},
                            {1008, ItemKind::pushButton, "Setup Page Sizes", 15, 23, 70, 14, true},
                            {1009, ItemKind::pushButton, "<----- Re-Load", 92, 23, 70, 14, true},
                            {-1, ItemKind::groupBox, "Splitting Options", 7, 7, 172, 54, false},
                        });
    EXPECT_TRUE(isAutomaticCheckBox(dialog.items[0]));
    EXPECT_EQ(textAlign(dialog.items[2]), TextAlign::centre);
    EXPECT_EQ(textAlign(dialog.items[5]), TextAlign::left);
    for (const TemplateItem& item : dialog.items)
        EXPECT_FALSE(isDefaultPushButton(item)) << item.text;
}

TEST(DialogTemplate, ProgressWindowAsCompiled)
{
    DialogTemplate dialog = parsed(fixtureTemplate(104));
    EXPECT_EQ(dialog.title, "Tobrinel - Progress");
    EXPECT_EQ(dialog.width, 135);
    EXPECT_EQ(dialog.height, 42);
    expectItems(dialog, {
                            {1010, ItemKind::staticText, "Counter", 75, 9, 49, 8, false},
                            {-1, ItemKind::staticText, "Extracting page:", 9, 9, 62, 8, false},
                            {1012, ItemKind::staticText, "size", 7, 25, 121, 8, false},
                        });
    EXPECT_EQ(textAlign(dialog.items[0]), TextAlign::left);
    EXPECT_EQ(textAlign(dialog.items[1]), TextAlign::right);
    EXPECT_EQ(textAlign(dialog.items[2]), TextAlign::centre);
}

TEST(DialogTemplate, ExtendedTemplateWithWideNumbersAndTexts)
{
    DialogTemplate dialog = parsed(fixtureTemplate(201));
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.exStyle, 0x100u);
    EXPECT_EQ(dialog.title, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(dialog.fontSize, 9);
    EXPECT_EQ(dialog.fontName, "MS Shell Dlg");
    ASSERT_EQ(dialog.items.size(), 3u);
    EXPECT_EQ(dialog.items[0].id, 70000);
    EXPECT_TRUE(isDefaultPushButton(dialog.items[0]));
    EXPECT_EQ(dialog.items[1].kind, ItemKind::editText);
    EXPECT_FALSE(isEnabled(dialog.items[1]));
    EXPECT_EQ(dialog.items[2].kind, ItemKind::other);
}

TEST(DialogTemplate, EveryCutOffTemplateIsRefused)
{
    for (int id : {103, 104, 201}) {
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
    bytes[3] = 0x80;   // WS_POPUP; no font
    bytes[8] = static_cast<unsigned char>(itemCount);
    bytes[9] = static_cast<unsigned char>(itemCount >> 8);
    return bytes;
}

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
    appendWords(unterminatedTitle, {'a', 'b', 'c'});
    std::vector<unsigned char> manyItems = header(0xFFFF);
    appendWords(manyItems, {0});
    std::vector<unsigned char> ordinalWithoutNumber = header(0);
    appendWords(ordinalWithoutNumber, {0xFFFF});
    std::vector<unsigned char> oddLength = header(0);
    oddLength.push_back('a');
    std::vector<unsigned char> hugeExtra = header(1);
    appendWords(hugeExtra, {0});                                    // no title
    appendWords(hugeExtra, {0, 0x5000, 0, 0, 1, 2, 3, 4, 7});       // style, ex style, box, id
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
    EXPECT_FALSE(parseDialogTemplate(nullptr, 100, dialog));
}

TEST(DialogTemplate, LoneSurrogatesBecomeReplacementCharacters)
{
    std::vector<unsigned char> bytes = header(0);
    appendWords(bytes, {'a', 0xD800, 'b', 0xDC00, 0xD83D, 0});
    DialogTemplate dialog;
    ASSERT_TRUE(parseDialogTemplate(bytes.data(), bytes.size(), dialog));
    EXPECT_EQ(dialog.title, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
