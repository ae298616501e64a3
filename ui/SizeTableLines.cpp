#include "SizeTableLines.h"

#include <cstdarg>
#include <cstring>

namespace {

const int fieldsKept = 6;   // keyword, label, heightMin, heightMax, widthMin, widthMax
// Room for a label and for any 32-bit number with its sign; what does not fit
// a field is counted, not kept.
const int fieldSize = 64;

struct LineFields {
    int32_t line;      // 1-based number of the line being read
    int count;         // fields finished so far, empty ones not counted
    int length;        // bytes of the field being read, blanks at its start not counted
    bool overflowed;   // the field being read is longer than fieldSize - 1
    char text[fieldsKept][fieldSize];
    bool cut[fieldsKept];   // the field was longer than its text
};

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// NUL bytes are not text: they are dropped, so that no label is cut short or
// left empty by one.
void addChar(LineFields& fields, int c)
{
    if (c == '\0' || fields.count >= fieldsKept || (fields.length == 0 && isBlank(c)))
        return;
    if (fields.length >= fieldSize - 1) {
        fields.overflowed = true;
        return;
    }
    fields.text[fields.count][fields.length++] = static_cast<char>(c);
}

void endField(LineFields& fields)
{
    if (fields.count >= fieldsKept)
        return;
    char* text = fields.text[fields.count];
    while (fields.length > 0 && isBlank(static_cast<unsigned char>(text[fields.length - 1])))
        --fields.length;
    text[fields.length] = '\0';
    fields.cut[fields.count] = fields.overflowed;
    // No field is empty: a run of separators counts as one.
    if (fields.length > 0 || fields.overflowed)
        ++fields.count;
    fields.length = 0;
    fields.overflowed = false;
}

// A whole number in 32 bits: a sign at most, then digits and nothing else.
bool readWholeNumber(const char* text, int32_t* value)
{
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text < '0' || *text > '9')
        return false;
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > -static_cast<long long>(INT32_MIN))
            return false;
    }
    long long number = negative ? -magnitude : magnitude;
    if (*text != '\0' || number > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0xC0 && static_cast<unsigned char>(c) <= 0xF7; }

// The label cut to labelSize - 1 bytes, not inside a UTF-8 character, and
// trimmed of blanks that the cut left at its end.
void copyLabel(char* label, const char* text)
{
    size_t length = std::strlen(text);
    size_t kept = length < static_cast<size_t>(labelSize - 1) ? length : labelSize - 1;
    if (kept < length) {
        size_t start = kept;
        while (start > 0 && kept - start < 3 && isContinuationByte(text[start]))
            --start;
        if (start != kept && isLeadByte(text[start]))
            kept = start;
    }
    while (kept > 0 && isBlank(static_cast<unsigned char>(text[kept - 1])))
        --kept;
    std::memcpy(label, text, kept);
    label[kept] = '\0';
}

// Counts held at the largest value rather than wrapped.
void countUp(int32_t& count)
{
    if (count < INT32_MAX)
        ++count;
}

void skipLine(SizeTableReading& reading, int32_t line, SkipReason reason)
{
    if (reading.skippedCount < skippedLinesKept)
        reading.skipped[reading.skippedCount] = {line, reason};
    countUp(reading.skippedCount);
}

void takeLine(const LineFields& fields, SizeClassTable& table, SizeTableReading& reading)
{
    if (fields.count == 0 || std::strncmp(fields.text[0], "SIZE", 4) != 0)
        return;
    if (table.count >= sizeClassCapacity) {
        if (reading.linesBeyondCapacity == 0)
            reading.firstLineBeyondCapacity = fields.line;
        countUp(reading.linesBeyondCapacity);
        return;
    }
    if (fields.count < fieldsKept) {
        skipLine(reading, fields.line, SkipReason::missingFields);
        return;
    }
    int32_t numbers[4];
    for (int i = 0; i < 4; ++i) {
        if (fields.cut[2 + i] || !readWholeNumber(fields.text[2 + i], &numbers[i])) {
            skipLine(reading, fields.line, SkipReason::notWholeNumber);
            return;
        }
    }
    if (numbers[0] > numbers[1] || numbers[2] > numbers[3]) {
        skipLine(reading, fields.line, SkipReason::emptyRange);
        return;
    }
    SizeClass& row = table.rows[table.count++];
    copyLabel(row.label, fields.text[1]);
    row.heightMin = numbers[0];
    row.heightMax = numbers[1];
    row.widthMin = numbers[2];
    row.widthMax = numbers[3];
    ++reading.classesRead;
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
            addChar(fields, byteOrderMark[i]);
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
            addChar(fields, c);
            lineOpen = true;
        }
    }
    for (int i = 0; i < start; ++i)
        addChar(fields, byteOrderMark[i]);
    if (lineOpen || start > 0)
        endLine(fields, table, reading);
    table.listedCount = table.count;
}

bool sizeLinesSkipped(const SizeTableReading& reading)
{
    return reading.skippedCount > 0 || reading.linesBeyondCapacity > 0;
}

namespace {

const char* reasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::missingFields:
        return "a SIZE line needs a label and four numbers";
    case SkipReason::notWholeNumber:
        return "a number is not a whole number";
    case SkipReason::emptyRange:
        return "a lowest value is above the highest";
    }
    return "";
}

// Appends to note as printf would write it, never past noteSize.
void append(char* note, int noteSize, const char* format, ...)
{
    size_t used = std::strlen(note);
    if (used + 1 >= static_cast<size_t>(noteSize))
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(note + used, noteSize - used, format, arguments);
    va_end(arguments);
}

}  // namespace

void describeSizeTableReading(const SizeTableReading& reading, char* note, int noteSize)
{
    note[0] = '\0';
    append(note, noteSize, reading.classesRead == 1 ? "%d size class read" : "%d size classes read",
           static_cast<int>(reading.classesRead));
    int kept = reading.skippedCount < skippedLinesKept ? reading.skippedCount : skippedLinesKept;
    for (int i = 0; i < kept; ++i)
        append(note, noteSize, "\nLine %d skipped: %s", static_cast<int>(reading.skipped[i].line),
               reasonText(reading.skipped[i].reason));
    if (reading.skippedCount > kept)
        append(note, noteSize, "\n%d more size lines skipped", static_cast<int>(reading.skippedCount - kept));
    if (reading.linesBeyondCapacity > 0)
        append(note, noteSize, "\nThe table holds %d classes: %d size lines from line %d on were not read",
               sizeClassCapacity, static_cast<int>(reading.linesBeyondCapacity),
               static_cast<int>(reading.firstLineBeyondCapacity));
}
