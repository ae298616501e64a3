// The plug-in's compiled resources as the stand-in serves them: the templates
// and the icon checked against their design, the reader on damaged copies, the
// section that LoadLibraryA reads from a module, and LoadImageA.
#include "resources/ResourceNumbers.h"
#include "tests/support/CompiledDialogs.h"
#include "tests/support/ProgramRunner.h"
#include "viewer/winapi/Modules.h"
#include "viewer/winapi/Resources.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Gives the bytes as unsigned values, so that the shifts in u16At and u32At do not carry a sign
// into the higher bits.
Bytes readFile(const std::string& path)
{
    std::string bytes = readFileBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the file on first use and keeps it until the process ends. The tests share this one image,
// so they damage copies and leave it alone.
const Bytes& compiledResources()
{
    static const Bytes bytes = readFile(TOBRINEL_COMPILED_RESOURCES);
    return bytes;
}

// Reads the low byte first, as resource files store numbers: 0x34 0x12 gives 0x1234. It reads
// single bytes, so the address need not be even.
uint16_t u16At(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The high half is widened to 32 bits before the shift. Shifted as an int, a half of 0x8000 or
// more would run into the sign bit.
uint32_t u32At(const unsigned char* bytes) { return u16At(bytes) | static_cast<uint32_t>(u16At(bytes + 2)) << 16; }

// Overwrites four bytes, low byte first: 0xFFFFFFF0 is stored as F0 FF FF FF. The caller makes
// sure that at + 4 is within the vector.
void putU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A copy of some bytes that ends where an unreadable page begins, so that a
// read past the end faults instead of passing unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes& bytes)
    {
        auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: with pages of 4096 bytes, 5000 bytes take 8192. An empty
        // vector takes no data page, and the mapping is the guard page alone.
        size_t dataPages = (bytes.size() + page - 1) / page * page;
        length = dataPages + page;
        void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("no memory for guarded bytes");
        base = static_cast<unsigned char*>(mapped);
        // The last page loses all access, so touching its first byte ends the test with a fault.
        mprotect(base + dataPages, page, PROT_NONE);
        // The copy is pushed against the guard page: 5000 bytes in 8192 start at offset 3192. The
        // gap lies in front, so a read before the start would mostly go unnoticed.
        start = base + dataPages - bytes.size();
        // An empty vector may have no storage at all.
        if (!bytes.empty())
            std::memcpy(start, bytes.data(), bytes.size());
        count = bytes.size();
    }
    ~GuardedBytes() { munmap(base, length); }
    // A copy would unmap the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    bool find(uint16_t type, uint16_t id, ResourceEntry* entry) const
    {
        return findResourceEntry(start, count, type, id, entry);
    }
    // Turns a pointer found in this copy into an offset, which can be compared between copies of
    // different length. The pointer must not lie before `start`.
    size_t offsetOf(const unsigned char* inside) const { return static_cast<size_t>(inside - start); }

private:
    unsigned char* base;
    size_t length;
    unsigned char* start;
    size_t count;
};

// A module that is nothing but the compiled resource file.
struct ResourceModule {
    // The handle is the address of this member, so a ResourceModule has to outlive each use of its
    // handle.
    StandInModule module{nullptr, TOBRINEL_COMPILED_RESOURCES, compiledResources()};
    HMODULE handle() { return reinterpret_cast<HMODULE>(&module); }
};

// What an item must be: its window class and, for a button, which sort of button. For static text
// the second value is not compared.
struct ItemKind {
    uint16_t windowClass;
    uint16_t buttonType;   // the low four bits of a button's style
};

const ItemKind autoCheckBox{buttonClass, 0x0003};
const ItemKind pushButton{buttonClass, 0x0000};
const ItemKind staticText{staticClass, 0};

// Each item that the plug-in's code finds by number, and what it takes it for.
struct ItemUse {
    // Selects the dialog that the row applies to, as both templates are checked against the same
    // table.
    int templateId;
    uint16_t itemId;
    ItemKind kind;
    const char* name;
};

const ItemUse itemUses[] = {
    {OptionsDialogTemplate, KeepBookmarksItem, autoCheckBox, "Keep bookmarks"},
    {OptionsDialogTemplate, CancelItem, pushButton, "Cancel"},
    {OptionsDialogTemplate, SplitItem, pushButton, "Split"},
    {OptionsDialogTemplate, WebSiteItem, pushButton, "WebSite"},
    {OptionsDialogTemplate, SetupPageSizesItem, pushButton, "Setup Page Sizes"},
    {OptionsDialogTemplate, ReloadItem, pushButton, "Re-Load"},
    {ProgressWindowTemplate, PageCounterItem, staticText, "page counter"},
    {ProgressWindowTemplate, SizeLabelItem, staticText, "size label"},
};

TEST(CompiledResources, DialogTemplatesHoldTheItemsThePlugInWorks)
{
    ResourceModule module;
    for (int templateId : {OptionsDialogTemplate, ProgressWindowTemplate}) {
        SCOPED_TRACE("dialog " + std::to_string(templateId));
        size_t size = 0;
        const unsigned char* data = standInFindResource(module.handle(), dialogResourceType, templateId, &size);
        ASSERT_NE(data, nullptr);
        const Bytes& image = module.module.resources;
        ResourceEntry entry;
        ASSERT_TRUE(findResourceEntry(image.data(), image.size(), dialogResourceType, templateId, &entry));
        EXPECT_EQ(entry.data, data);
        EXPECT_EQ(entry.language, englishUnitedKingdom);

        CompiledDialog dialog{};
        ASSERT_TRUE(readCompiledDialog(data, size, dialog));
        // Masking and comparing with the full mask asks for all three bits together, where a bare
        // test of the masked value would be content with one.
        EXPECT_EQ(dialog.style & (wsPopup | wsCaption | dsSetFont), wsPopup | wsCaption | dsSetFont);
        // The disabled bit is in the mask but not in the expected value, so an item must be a
        // visible child and must not be disabled.
        for (const CompiledItem& item : dialog.items)
            EXPECT_EQ(item.style & (wsChild | wsVisible | wsDisabled), wsChild | wsVisible) << item.text;
        for (const ItemUse& use : itemUses) {
            if (use.templateId != templateId)
                continue;
            auto found = std::find_if(dialog.items.begin(), dialog.items.end(),
                                      [&](const CompiledItem& item) { return item.id == use.itemId; });
            // The test must stop here when the item is absent, since the lines below read through
            // the iterator.
            ASSERT_NE(found, dialog.items.end()) << use.name;
            EXPECT_EQ(found->windowClass, use.kind.windowClass) << use.name;
            if (use.kind.windowClass == buttonClass) {
                // The low four bits alone tell the sort of button. The rest of the style, such as
                // the tab stop checked next, is left out of the comparison.
                EXPECT_EQ(found->style & 0xF, use.kind.buttonType) << use.name;
                EXPECT_NE(found->style & wsTabStop, 0u) << use.name << " is reached with Tab";
            }
        }
    }
}

const size_t infoHeaderSize = 40;
const int iconSide = 22;
const unsigned char groundGrey[] = {192, 192, 192};
const unsigned char black[] = {0, 0, 0};
const unsigned char red[] = {255, 0, 0};

// The colour (red, green, blue) of a pixel of the 4-bit icon, counting rows from the top.
std::vector<unsigned char> iconPixel(const Bytes& dib, int x, int rowFromTop)
{
    // A row is 22 pixels of 4 bits, so 11 bytes, filled up to a multiple of four: 12. The 22 rows
    // then make the 264 bytes of pixels expected below.
    const size_t rowSize = 12;
    // The pixels follow the info header and a colour table of 16 entries of four bytes, so they
    // start at 40 + 64 = 104.
    const unsigned char* pixels = dib.data() + infoHeaderSize + 16 * 4;
    // Rows are stored from the bottom up, so the top row is the last one, at offset 21 * 12 = 252.
    // Each byte holds two pixels.
    unsigned char pair = pixels[(iconSide - 1 - rowFromTop) * rowSize + x / 2];
    // The left pixel of a pair is in the high half: x = 4 and x = 5 share byte 2 and take its high
    // and low four bits.
    int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    const unsigned char* colour = dib.data() + infoHeaderSize + index * 4;   // blue, green, red
    // The table stores blue first, so the order is turned round to match the colour constants
    // above.
    return {colour[2], colour[1], colour[0]};
}

// Compares as many values as `pixel` holds, three from iconPixel, so `colour` must point to at
// least three.
bool isColour(const std::vector<unsigned char>& pixel, const unsigned char* colour)
{
    return std::equal(pixel.begin(), pixel.end(), colour);
}

TEST(CompiledResources, ToolIconIsASmallFourBitPicture)
{
    ResourceModule module;
    HANDLE loaded = LoadImageA(module.handle(), MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(loaded, nullptr);
    const StandInBitmap& bitmap = *standInBitmap(loaded);
    EXPECT_EQ(bitmap.width, iconSide);
    EXPECT_EQ(bitmap.height, iconSide);   // positive: bottom-up
    EXPECT_EQ(bitmap.bitCount, 4);
    const Bytes& dib = bitmap.dib;
    // 40 + 64 + 264 = 368 bytes. This is an assertion because iconPixel indexes into the data
    // without checking its length.
    ASSERT_EQ(dib.size(), infoHeaderSize + 16 * 4 + 264);
    EXPECT_EQ(u32At(&dib[16]), 0u);   // uncompressed
    // In a 4-bit bitmap a count of 0 means the full table of 16 colours, so both values describe
    // the same table.
    uint32_t coloursUsed = u32At(&dib[32]);
    EXPECT_TRUE(coloursUsed == 0 || coloursUsed == 16);

    // Two opposite corners must show the ground colour, which a picture shifted or filled to its
    // edge would miss.
    EXPECT_TRUE(isColour(iconPixel(dib, 0, 0), groundGrey));
    EXPECT_TRUE(isColour(iconPixel(dib, iconSide - 1, iconSide - 1), groundGrey));
    int inkInHalf[2][2] = {};   // [upper, lower][black, red]
    for (int row = 0; row < iconSide; ++row) {
        for (int x = 0; x < iconSide; ++x) {
            std::vector<unsigned char> pixel = iconPixel(dib, x, row);
            // Any fourth colour ends the test at the first such pixel, so a wrong colour table
            // gives one message and not hundreds.
            ASSERT_TRUE(isColour(pixel, groundGrey) || isColour(pixel, black) || isColour(pixel, red))
                << "pixel " << x << "," << row;
            // Rows 0 to 10 count as upper and rows 11 to 21 as lower.
            int half = row < iconSide / 2 ? 0 : 1;
            // A bool adds as 0 or 1, so these two lines count the pixels of each colour in the
            // half.
            inkInHalf[half][0] += isColour(pixel, black);
            inkInHalf[half][1] += isColour(pixel, red);
        }
    }
    EXPECT_GT(inkInHalf[0][0], 0) << "black outline above";
    EXPECT_GT(inkInHalf[0][1], 0) << "red rectangles above";
    EXPECT_GT(inkInHalf[1][0], 0) << "page outlines below";
    EXPECT_EQ(inkInHalf[1][1], 0) << "no red below";
}

// Pairs of type and number. The order matters, as the test below keeps the end of each entry under
// the same index.
const uint16_t resourceIds[][2] = {
    {bitmapResourceType, ToolIconResource}, {dialogResourceType, OptionsDialogTemplate}, {dialogResourceType, ProgressWindowTemplate}};

// Each entry is found in a cut-off copy exactly when the whole of it is inside.
TEST(ResourceReader, CutOffCopiesNeverReadPastTheirEnd)
{
    const Bytes& full = compiledResources();
    GuardedBytes whole(full);
    std::vector<size_t> ends;
    for (const auto& typeAndId : resourceIds) {
        ResourceEntry entry;
        ASSERT_TRUE(whole.find(typeAndId[0], typeAndId[1], &entry));
        // The offset just past the entry's data, which is the shortest length at which a cut-off
        // copy still holds all of it.
        ends.push_back(whole.offsetOf(entry.data) + entry.size);
    }
    // Tries every length from nothing to the full file, so a cut falls on each byte of every
    // header and of all data.
    for (size_t length = 0; length <= full.size(); ++length) {
        // A new guarded copy for each length puts the unreadable page exactly at the cut. In a
        // plain vector, reading a little too far might go unnoticed.
        GuardedBytes cut(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        for (size_t i = 0; i < ends.size(); ++i) {
            ResourceEntry entry;
            bool found = cut.find(resourceIds[i][0], resourceIds[i][1], &entry);
            // An entry must turn up as soon as its last data byte is there. Padding after the data
            // is not part of `ends`, so the reader must not insist on it.
            EXPECT_EQ(found, ends[i] <= length) << "resource " << resourceIds[i][1] << " in " << length << " bytes";
            if (found) {
                // The entry is read after a success only, as nothing is set in it here beforehand.
                EXPECT_EQ(cut.offsetOf(entry.data) + entry.size, ends[i]);
            }
        }
    }
}

// Offsets within an entry's header: the two lengths, then type and name.
const size_t dataSizeField = 0;
// The header's own length comes second, at byte 4, and the type follows directly at byte 8.
const size_t headerSizeField = 4;
const size_t typeField = 8;

// Damage done to the entry that starts at `entry`.
using EntryDamage = void (*)(Bytes& image, size_t entry);

// A damage with the name that SCOPED_TRACE shows when its case fails.
struct NamedEntryDamage {
    const char* name;
    EntryDamage damage;
};

// Fills the image from `at` to its end with 16-bit text that never ends.
void textToTheEnd(Bytes& image, size_t at) { std::fill(image.begin() + static_cast<std::ptrdiff_t>(at), image.end(), 'A'); }

// A numbered header holds two lengths (8 bytes), the type (4), the name (4) and 16 bytes of fixed
// fields, 32 in all. A header size of 14 therefore ends within the name, which runs from 12 to 16,
// and 20 ends before the language at offset 22. The value 0xFFFFFFF0 is close enough to the top
// that adding an offset in 32 bits could wrap to a small number.
const NamedEntryDamage entryDamages[] = {
    {"data size beyond the image", [](Bytes& image, size_t entry) { putU32(image, entry + dataSizeField, 0xFFFFFFF0); }},
    {"header size beyond the image",
     [](Bytes& image, size_t entry) { putU32(image, entry + headerSizeField, 0xFFFFFFF0); }},
    {"header size zero", [](Bytes& image, size_t entry) { putU32(image, entry + headerSizeField, 0); }},
    {"header shorter than its lengths, type text to the end",
     [](Bytes& image, size_t entry) {
         // The text starts behind both lengths, so they survive the fill. The header size is then
         // set to 6, less than the 8 bytes of the lengths themselves, so subtracting 8 from it
         // without a check would wrap round.
         textToTheEnd(image, entry + typeField);
         putU32(image, entry + headerSizeField, 6);
     }},
    {"header that cuts the numbered name",
     [](Bytes& image, size_t entry) { putU32(image, entry + headerSizeField, 14); }},
    {"header without room for the language",
     [](Bytes& image, size_t entry) { putU32(image, entry + headerSizeField, 20); }},
    {"type text to the end", [](Bytes& image, size_t entry) { textToTheEnd(image, entry + typeField); }},
};

// The last entry damaged: it is not found and nothing past the image is read,
// while the entries before it still are.
TEST(ResourceReader, DamagedEntryIsRefused)
{
    const Bytes& full = compiledResources();
    ResourceEntry last;
    // The progress window is the last entry, so filling from its type to the end of the image
    // harms no other entry.
    ASSERT_TRUE(findResourceEntry(full.data(), full.size(), dialogResourceType, ProgressWindowTemplate, &last));
    const size_t numberedHeaderSize = 32;
    // Steps back from the data over a header of 32 bytes, the size when type and name are both
    // numbers.
    size_t entryStart = static_cast<size_t>(last.data - full.data()) - numberedHeaderSize;
    // Confirms that this really is the start of the header, since all the damages count their
    // offsets from here.
    ASSERT_EQ(u32At(&full[entryStart + headerSizeField]), numberedHeaderSize);

    for (const NamedEntryDamage& damage : entryDamages) {
        SCOPED_TRACE(damage.name);
        // Damages a fresh copy each time, so the cases do not add up.
        Bytes damaged = full;
        damage.damage(damaged, entryStart);
        GuardedBytes image(damaged);
        ResourceEntry entry;
        // The search must both fail and stay within the image, as the copy ends at an unreadable
        // page.
        EXPECT_FALSE(image.find(dialogResourceType, ProgressWindowTemplate, &entry));
        // The reader passes these entries before it meets the damage, so they must still be found.
        EXPECT_TRUE(image.find(bitmapResourceType, ToolIconResource, &entry));
        EXPECT_TRUE(image.find(dialogResourceType, OptionsDialogTemplate, &entry));
    }
}

// An entry as a resource compiler writes it, with its type given as 16-bit text.
void appendTextTypedEntry(Bytes& image, const char* type, uint16_t id, const Bytes& data)
{
    // Leaves room for the two lengths, which are filled in once the header and its padding are
    // complete.
    Bytes header(8);
    // Writes each character as 16 bits, low byte first with a zero above it, which is right for
    // plain ASCII names.
    for (const char* c = type; *c != '\0'; ++c)
        header.insert(header.end(), {static_cast<unsigned char>(*c), 0});
    // Two zero bytes end the type text. 0xFFFF then says that the name is a number, and the number
    // follows with its low byte first.
    header.insert(header.end(), {0, 0, 0xFF, 0xFF, static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8)});
    // Rounds up to a multiple of four and adds the 16 bytes of fixed fields, left at zero. For
    // "PNG" that is 8 + 6 + 2 + 4 = 20, already a multiple of four, so the header takes 36 bytes.
    header.resize((header.size() + 3) / 4 * 4 + 16);
    // The true length is stored, not the padded one: five bytes of data are recorded as 5 although
    // they take up 8.
    putU32(header, dataSizeField, static_cast<uint32_t>(data.size()));
    putU32(header, headerSizeField, static_cast<uint32_t>(header.size()));
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), data.begin(), data.end());
    // Fills up the image so that the next entry starts at a multiple of four: 36 + 5 = 41 becomes
    // 44.
    image.resize((image.size() + 3) / 4 * 4);
}

TEST(ResourceReader, EntriesNamedByTextArePassedOver)
{
    Bytes image;
    // The extra entry comes first and has the icon's own number, so a reader that looked at the
    // number alone would stop at it. Its text type also shifts the header fields, which tests that
    // the reader steps over it by the right amount.
    appendTextTypedEntry(image, "PNG", ToolIconResource, {1, 2, 3, 4, 5});
    image.insert(image.end(), compiledResources().begin(), compiledResources().end());
    GuardedBytes guarded(image);
    ResourceEntry entry;
    ASSERT_TRUE(guarded.find(bitmapResourceType, ToolIconResource, &entry));
    // The size tells the two apart: 368 bytes for the icon, 5 for the entry named by text.
    EXPECT_EQ(entry.size, infoHeaderSize + 16 * 4 + 264);
}

const UINT iconImage = 1;   // IMAGE_ICON

// One call to LoadImageA that must give null. `withResources` chooses between the module with the
// compiled file and an empty one.
struct ImageRequest {
    const char* name;
    bool withResources;
    LPCSTR resource;
    UINT type;
    int width, height;
};

TEST(LoadImage, GivesNullForWhatItCannotServe)
{
    const ImageRequest requests[] = {
        {"another number", true, MAKEINTRESOURCEA(102), IMAGE_BITMAP, 0, 0},
        {"a dialog's number", true, MAKEINTRESOURCEA(OptionsDialogTemplate), IMAGE_BITMAP, 0, 0},
        {"an icon", true, MAKEINTRESOURCEA(ToolIconResource), iconImage, 0, 0},
        {"a name", true, "TOBRINEL", IMAGE_BITMAP, 0, 0},
        {"another size", true, MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 32, 32},
        {"a module without resources", false, MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0, 0},
    };
    ResourceModule module;
    // A module that loaded but carries no resources, which must be answered with null like an
    // unknown number.
    StandInModule bare{nullptr, "bare", {}};
    for (const ImageRequest& request : requests) {
        HMODULE from = request.withResources ? module.handle() : reinterpret_cast<HMODULE>(&bare);
        EXPECT_EQ(LoadImageA(from, request.resource, request.type, request.width, request.height, 0), nullptr)
            << request.name;
    }
    // A null module has no resources to search, so the answer is null here too.
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0, 0, 0), nullptr);
    // Naming the stored size, 22 by 22, is allowed just as 0 by 0 is. The table above shows that
    // 32 by 32 is refused, as the picture is not scaled.
    EXPECT_NE(LoadImageA(module.handle(), MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, iconSide, iconSide, 0),
              nullptr);
}

// `field` counts from the start of the bitmap's info header, and `value` replaces the four bytes
// there.
struct HeaderDamage {
    const char* name;
    size_t field;
    uint32_t value;
};

TEST(LoadImage, RefusesBitmapsWhoseHeaderDoesNotFitTheirData)
{
    // Several values are chosen so that a product overflows 32 bits: 0x40000000 rows of 12 bytes
    // are 0x300000000, whose low 32 bits are 0 and would seem to fit. The depth at 14 has just two
    // bytes, so writing 3 over four bytes also sets the low half of the compression field at 16 to
    // zero.
    const HeaderDamage damages[] = {
        {"info header longer than the bitmap", 0, 0x7FFFFFFF},
        {"rows wider than the pixels", 4, 0x7FFFFFFF},
        {"more rows than the pixels", 8, 0x40000000},
        {"unknown depth", 14, 3},   // 3 bits a pixel, still uncompressed
        {"compressed", 16, 2},
        {"more colours than stored", 32, 0x10000000},
    };
    const Bytes& full = compiledResources();
    ResourceEntry icon;
    ASSERT_TRUE(findResourceEntry(full.data(), full.size(), bitmapResourceType, ToolIconResource, &icon));
    // The damage is counted from the bitmap, so its place within the whole resource file is needed
    // first.
    size_t dibStart = static_cast<size_t>(icon.data - full.data());
    for (const HeaderDamage& damage : damages) {
        // Each case has a module with its own copy of the resources, so just one field is wrong at
        // a time.
        StandInModule module{nullptr, "damaged", full};
        putU32(module.resources, dibStart + damage.field, damage.value);
        EXPECT_EQ(LoadImageA(reinterpret_cast<HMODULE>(&module), MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0, 0, 0),
                  nullptr)
            << damage.name;
    }
}

// The header of the section named `name` in an ELF image, or null.
ElfW(Shdr)* sectionNamed(Bytes& elf, const char* name)
{
    // Follows the offsets in the headers without checking them, so the image must be an intact ELF
    // file. The result points into `elf` and holds as long as the vector is not resized.
    auto* header = reinterpret_cast<ElfW(Ehdr)*>(elf.data());
    auto* sections = reinterpret_cast<ElfW(Shdr)*>(elf.data() + header->e_shoff);
    // Section names are offsets into a table of strings, which is itself a section, and the file
    // header tells which one.
    const char* names = reinterpret_cast<const char*>(elf.data() + sections[header->e_shstrndx].sh_offset);
    for (int i = 0; i < header->e_shnum; ++i)
        if (std::strcmp(names + sections[i].sh_name, name) == 0)
            return &sections[i];
    return nullptr;
}

TEST(ModuleResources, LoadLibraryReadsTheResourceSection)
{
    HMODULE module = LoadLibraryA(RESOURCE_CARRIER);
    ASSERT_NE(module, nullptr);
    // The section must hold the compiled file byte for byte, so what the other tests find in the
    // file also holds for a loaded module.
    EXPECT_EQ(standInModule(module)->resources, compiledResources());
    size_t size = 0;
    EXPECT_NE(standInFindResource(module, dialogResourceType, OptionsDialogTemplate, &size), nullptr);
    EXPECT_NE(LoadImageA(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0, 0, 0),
              nullptr);
    EXPECT_EQ(FreeLibrary(module), 1);
}

// The loader does not look at section headers, so a module whose headers are
// damaged still loads; it then has no resources.
TEST(ModuleResources, DamagedSectionHeadersGiveNoResources)
{
    using Patch = void (*)(Bytes&);
    // Each patch gets an intact copy of the carrier and breaks one thing, so sectionNamed can
    // still follow its headers.
    struct SectionDamage {
        const char* name;
        Patch patch;
    };
    // The values sit at or beyond a limit: a table that begins where the file ends, an index equal
    // to the number of sections, a size of about half the 64-bit range. Raising the name offset by
    // one turns ".rsrc" into "rsrc", a readable name that must not match.
    const SectionDamage sectionDamages[] = {
        {"section table beyond the file",
         [](Bytes& elf) { reinterpret_cast<ElfW(Ehdr)*>(elf.data())->e_shoff = elf.size(); }},
        {"name table index out of range",
         [](Bytes& elf) {
             auto* header = reinterpret_cast<ElfW(Ehdr)*>(elf.data());
             header->e_shstrndx = header->e_shnum;
         }},
        {"foreign section header size",
         [](Bytes& elf) { reinterpret_cast<ElfW(Ehdr)*>(elf.data())->e_shentsize = 1; }},
        {"resources beyond the file", [](Bytes& elf) { sectionNamed(elf, ".rsrc")->sh_size = ~ElfW(Xword){0} / 2; }},
        {"resource name beyond the name table", [](Bytes& elf) { sectionNamed(elf, ".rsrc")->sh_name = 0x7FFFFFFF; }},
        {"resources renamed", [](Bytes& elf) { sectionNamed(elf, ".rsrc")->sh_name += 1; }},
    };
    const Bytes carrier = readFile(RESOURCE_CARRIER);
    // The patches write straight into the ELF header, so an empty file has to stop the test here.
    ASSERT_FALSE(carrier.empty());
    int copy = 0;
    for (const SectionDamage& damage : sectionDamages) {
        SCOPED_TRACE(damage.name);
        Bytes damaged = carrier;
        damage.patch(damaged);
        // Numbered names, damaged_carrier_1.so and onwards, keep the copies apart, so that loading
        // one cannot give back another.
        std::string path = testing::TempDir() + "damaged_carrier_" + std::to_string(++copy) + ".so";
        writeFile(path, damaged);
        HMODULE module = LoadLibraryA(path.c_str());
        // A failure to load would leave no module to look into, and it would mean that the damage
        // reached more than the section headers.
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(standInModule(module)->resources.empty());
        FreeLibrary(module);
        // The file is removed after the module is freed, so the test leaves nothing in the
        // temporary folder.
        std::remove(path.c_str());
    }
}

}  // namespace
