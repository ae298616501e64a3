#include "SizeTableFile.h"

#include "HostTables.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

char sizeTablePath[pathSize];

namespace {

// A line is read in pieces of at most 254 characters, its line feed included;
// the rest of a longer line comes as a piece of its own.
const int pieceSize = 255;
const char separators[] = ";\n";
const int sizeLineFields = 6;   // keyword, label, heightMin, heightMax, widthMin, widthMax

// The next field of a piece, NUL-terminated in place; null when none is left.
// A run of separators counts as one, so no field is empty.
char* nextField(char*& cursor)
{
    cursor += std::strspn(cursor, separators);
    if (*cursor == '\0')
        return nullptr;
    char* field = cursor;
    cursor += std::strcspn(cursor, separators);
    if (*cursor != '\0')
        *cursor++ = '\0';
    return field;
}

// Read as atoi reads (leading digits, 0 without any), with overflow held at the limits.
int32_t readNumber(const char* field)
{
    long long value = std::strtoll(field, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Fills row `count` from a size line, which the caller keeps within the table;
// a line without all six fields is skipped.
void takeSizeLine(char* piece, SizeClassTable& table)
{
    char* fields[sizeLineFields];
    int found = 0;
    char* cursor = piece;
    while (found < sizeLineFields && (fields[found] = nextField(cursor)) != nullptr)
        ++found;
    if (found < sizeLineFields || std::strncmp(fields[0], "SIZE", 4) != 0)
        return;
    SizeClass& row = table.rows[table.count];
    // A label longer than 51 characters is cut to fit.
    std::snprintf(row.label, sizeof row.label, "%s", fields[1]);
    row.heightMin = readNumber(fields[2]);
    row.heightMax = readNumber(fields[3]);
    row.widthMin = readNumber(fields[4]);
    row.widthMax = readNumber(fields[5]);
    ++table.count;
}

}  // namespace

void readSizeLines(std::FILE* file, SizeClassTable& table)
{
    table.count = 0;
    char piece[pieceSize];
    while (table.count < sizeClassCapacity && std::fgets(piece, sizeof piece, file) != nullptr)
        takeSizeLine(piece, table);
}

bool readSizeTable(const char* path, SizeClassTable& table)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    readSizeLines(file, table);
    std::fclose(file);
    return true;
}

int16_t readSizeTableFile()
{
    buildSizeTablePath(sizeTablePath);
    // An empty path, left by a path too long to build, opens nothing.
    return readSizeTable(sizeTablePath, sizeClassTable) ? 1 : 0;
}

bool sizeTablePathFromCommandLine(const char* commandLine, const PathConvention& paths, char* path)
{
    // The program is the first word: inside quotes when it holds blanks.
    const char* word = commandLine;
    const char* wordEnd;
    if (*word == '"') {
        ++word;
        wordEnd = std::strchr(word, '"');
    } else {
        wordEnd = std::strchr(word, ' ');
    }
    if (wordEnd == nullptr)
        wordEnd = word + std::strlen(word);
    // Its folder ends at its last separator; a word without one stands for the folder.
    const char* folderEnd = wordEnd;
    for (const char* c = wordEnd; c != word; --c) {
        if (paths.isSeparator(c[-1])) {
            folderEnd = c - 1;
            break;
        }
    }
    std::size_t folderLength = static_cast<std::size_t>(folderEnd - word);
    int written = folderLength < static_cast<std::size_t>(pathSize)
                      ? std::snprintf(path, pathSize, "%.*s%cPlug_ins%cTobrinel.ini", static_cast<int>(folderLength),
                                      word, paths.separator, paths.separator)
                      : pathSize;
    if (written < 0 || written >= pathSize) {
        path[0] = '\0';
        return false;
    }
    return true;
}

void buildSizeTablePath(char* text)
{
    char platformPath[pathSize];
    if (!sizeTablePathFromCommandLine(GetCommandLineA(), platformPaths, platformPath)) {
        text[0] = '\0';
        return;
    }
    ASPathName path = acroSupport()->ASFileSysCreatePathName(nullptr, core()->ASAtomFromString(cstringPathType),
                                                             platformPath, nullptr);
    char* devicePath = acroSupport()->ASFileSysDIPathFromPath(acroSupport()->ASGetDefaultFileSys(), path, nullptr);
    // Without a text from the viewer the last path stays.
    if (devicePath != nullptr) {
        if (std::strlen(devicePath) < static_cast<std::size_t>(pathSize))
            std::strcpy(text, devicePath);
        else
            text[0] = '\0';
        core()->ASfree(devicePath);
    }
    acroSupport()->ASFileSysReleasePath(acroSupport()->ASGetDefaultFileSys(), path);
    diPathToPlatformPath(text);
}

void diPathToPlatformPath(char* text)
{
    if (!platformPaths.fromDeviceIndependent(text, pathSize))
        text[0] = '\0';
}
