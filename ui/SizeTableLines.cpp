#include "ui/SizeTableLines.h"

#include <cstring>

namespace {

const int fieldsKept = 6;   // keyword, label, heightMin, heightMax, widthMin, widthMax
const int numbersKept = 4;
const int keywordSize = 4;   // only "SIZE" is compared
const int64_t numberLimit = static_cast<int64_t>(INT32_MAX) + 1;

// A number read a character at a time as atoi reads it: white space before
// it, a sign, then digits up to the first other character.
struct NumberField {
    enum Phase : uint8_t { leadingSpace, digits, finished } phase;
    bool negative;
    int64_t magnitude;   // held at numberLimit, so that it never wraps
};

struct LineFields {
    int32_t line;    // 1-based number of the line being read
    int count;       // fields finished so far, up to fieldsKept
    bool inField;    // a byte of the next field has come
    int keywordLength;
    char keyword[keywordSize];
    int labelLength;
    char label[labelSize];   // one byte more than a label holds, to see what a cut falls on
    NumberField numbers[numbersKept];
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void addDigit(NumberField& number, char c)
{
    if (number.phase == NumberField::leadingSpace) {
        if (isSpace(c))
            return;
        number.phase = NumberField::digits;
        if (c == '-' || c == '+') {
            number.negative = c == '-';
            return;
        }
    }
    if (number.phase != NumberField::digits)
        return;
    if (c < '0' || c > '9') {
        number.phase = NumberField::finished;
        return;
    }
    number.magnitude = number.magnitude * 10 + (c - '0');
    if (number.magnitude > numberLimit)
        number.magnitude = numberLimit;
}

int32_t numberValue(const NumberField& number)
{
    if (number.negative)
        return static_cast<int32_t>(-number.magnitude);
    return static_cast<int32_t>(number.magnitude < numberLimit ? number.magnitude : INT32_MAX);
}

// NUL bytes are not text: they are dropped, so that no label is cut short or
// left empty by one.
void addChar(LineFields& fields, char c)
{
    if (c == '\0')
        return;
    fields.inField = true;
    if (fields.count == 0 && fields.keywordLength < keywordSize)
        fields.keyword[fields.keywordLength++] = c;
    else if (fields.count == 1 && fields.labelLength < labelSize)
        fields.label[fields.labelLength++] = c;
    else if (fields.count >= 2 && fields.count < fieldsKept)
        addDigit(fields.numbers[fields.count - 2], c);
}

// No field is empty: a run of separators counts as one.
void endField(LineFields& fields)
{
    if (fields.inField && fields.count < fieldsKept)
        ++fields.count;
    fields.inField = false;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0xC0 && static_cast<unsigned char>(c) <= 0xF7; }

// The label cut to labelSize - 1 bytes, not inside a UTF-8 character.
void copyLabel(char* label, const LineFields& fields)
{
    const char* text = fields.label;
    int kept = fields.labelLength < labelSize ? fields.labelLength : labelSize - 1;
    if (kept < fields.labelLength) {
        int start = kept;
        while (start > 0 && kept - start < 3 && isContinuationByte(text[start]))
            --start;
        if (start != kept && isLeadByte(text[start]))
            kept = start;
    }
    std::memcpy(label, text, kept);
    label[kept] = '\0';
}

// Counts held at the largest value rather than wrapped.
void countUp(int32_t& count)
{
    if (count < INT32_MAX)
        ++count;
}

void takeLine(const LineFields& fields, SizeClassTable& table, SizeTableReading& reading)
{
    if (fields.keywordLength < keywordSize || std::memcmp(fields.keyword, "SIZE", keywordSize) != 0)
        return;
    if (table.count >= sizeClassCapacity) {
        if (reading.linesBeyondCapacity == 0)
            reading.firstLineBeyondCapacity = fields.line;
        countUp(reading.linesBeyondCapacity);
        return;
    }
    if (fields.count < fieldsKept)
        return;
    SizeClass& row = table.rows[table.count++];
    copyLabel(row.label, fields);
    row.heightMin = numberValue(fields.numbers[0]);
    row.heightMax = numberValue(fields.numbers[1]);
    row.widthMin = numberValue(fields.numbers[2]);
    row.widthMax = numberValue(fields.numbers[3]);
}

void endLine(LineFields& fields, SizeClassTable& table, SizeTableReading& reading)
{
    endField(fields);
    takeLine(fields, table, reading);
    int32_t line = fields.line;
    fields = LineFields{};
    fields.line = line;
    countUp(fields.line);
}

}  // namespace

void readSizeLines(std::FILE* file, SizeClassTable& table, SizeTableReading& reading)
{
    table.count = 0;
    reading = SizeTableReading{};
    LineFields fields{};
    fields.line = 1;
    const unsigned char byteOrderMark[] = {0xEF, 0xBB, 0xBF};
    int start = 0;   // bytes of a byte-order mark read so far
    bool lineOpen = false;
    bool afterCarriageReturn = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (start >= 0 && start < 3 && c == byteOrderMark[start]) {
            if (++start == 3)
                start = -1;
            continue;
        }
        // The first bytes were not a whole mark: they belong to the line.
        for (int i = 0; i < start; ++i)
            addChar(fields, static_cast<char>(byteOrderMark[i]));
        lineOpen = lineOpen || start > 0;
        start = -1;
        if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == '\r';
        if (c == '\n' || c == '\r') {
            endLine(fields, table, reading);
            lineOpen = false;
        } else if (c == ';') {
            endField(fields);
            lineOpen = true;
        } else {
            addChar(fields, static_cast<char>(c));
            lineOpen = true;
        }
    }
    for (int i = 0; i < start; ++i)
        addChar(fields, static_cast<char>(byteOrderMark[i]));
    if (lineOpen || start > 0)
        endLine(fields, table, reading);
    table.listedCount = table.count;
}

void describeCapacityCut(const SizeTableReading& reading, char* note, int noteSize)
{
    note[0] = '\0';
    if (reading.linesBeyondCapacity > 0)
        std::snprintf(note, noteSize, "The table holds %d classes: %d size lines from line %d on were not read",
                      sizeClassCapacity, static_cast<int>(reading.linesBeyondCapacity),
                      static_cast<int>(reading.firstLineBeyondCapacity));
}
