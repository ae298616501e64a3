#include "viewer/pdf/stored/StoredObjectScan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool isDelimiter(int c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}
bool isRegular(int c) { return c >= 0 && !isStoredWhite(c) && !isDelimiter(c); }

// The stored bytes from an object's offset on, read only as far as asked.
class StoredObject {
public:
    StoredObject(const StoredBytes& stored, unsigned long long offset, std::string& bytes)
        : stored(stored), offset(offset), bytes(bytes)
    {
        bytes.clear();
    }

    // The byte at `i`; -1 past the end of the source.
    int at(size_t i)
    {
        if (i < bytes.size())
            return static_cast<unsigned char>(bytes[i]);
        return reach(i + 1) ? static_cast<unsigned char>(bytes[i]) : -1;
    }
    bool reach(size_t end)
    {
        while (bytes.size() < end) {
            size_t had = bytes.size();
            // Most objects are small: a page, an outline item.
            size_t want = std::max({end - had, had, size_t(512)});
            bytes.resize(had + want);
            size_t got = stored.readAt(offset + had, &bytes[had], want);
            bytes.resize(had + got);
            if (got == 0)
                return false;
        }
        return true;
    }
    // Whether the source goes on for `length` bytes after `i`: a stream's
    // /Length is taken on trust only that far.
    bool lasts(size_t i, unsigned long long length) const
    {
        return offset + i <= stored.size && length <= stored.size - offset - i;
    }
    bool holds(size_t i, const char* word)
    {
        size_t length = std::strlen(word);
        return reach(i + length) && bytes.compare(i, length, word) == 0;
    }

private:
    const StoredBytes& stored;
    unsigned long long offset;
    std::string& bytes;
};

bool readNumber(StoredObject& in, size_t& i, long long wanted)
{
    long long number = 0;
    size_t start = i;
    for (int c = in.at(i); c >= '0' && c <= '9' && i - start < 10; c = in.at(++i))
        number = number * 10 + (c - '0');
    return i > start && number == wanted;
}

void skipWhite(StoredObject& in, size_t& i)
{
    while (isStoredWhite(in.at(i)))
        ++i;
}

// Past a literal string, whose parentheses nest and whose backslash escapes
// the next byte; false when the source ends first.
bool skipLiteral(StoredObject& in, size_t& i)
{
    int depth = 0;
    for (int c = in.at(i);; c = in.at(++i)) {
        if (c < 0)
            return false;
        if (c == '\\')
            ++i;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
    }
    ++i;
    return true;
}

// After the keyword "stream": its end of line, `length` bytes of data, and
// "endstream" and "endobj" after them. Gives where the object ends, or 0.
size_t streamEnd(StoredObject& in, size_t i, long long length)
{
    if (length < 0)
        return 0;
    if (in.at(i) == '\r')
        ++i;
    if (in.at(i) != '\n' || !in.lasts(i + 1, static_cast<unsigned long long>(length)))
        return 0;
    i += 1 + static_cast<size_t>(length);
    skipWhite(in, i);
    if (!in.holds(i, "endstream"))
        return 0;
    i += 9;
    skipWhite(in, i);
    return in.holds(i, "endobj") && !isRegular(in.at(i + 6)) ? i + 6 : 0;
}

// The references in a stored object and the /Length of its stream
// dictionary, as its tokens go by.
class TokenWatch {
public:
    explicit TokenWatch(std::vector<QPDFObjGen>& references) : references(references) {}

    void other() { ++count; last = before = -1; }
    void open() { ++depth; other(); }
    void close() { --depth; other(); }
    void name(bool isLength)
    {
        other();
        if (isLength && depth == 1)
            lengthAt = count;
    }
    void number(long long value)
    {
        ++count;
        before = last;
        last = value;
        if (count == lengthAt + 1)
            length = value;
    }
    void keyword(bool isR)
    {
        if (isR && before >= 0 && last >= 0) {
            QPDFObjGen reference(static_cast<int>(before), static_cast<int>(last));
            references.push_back(reference);
            if (count == lengthAt + 2)
                lengthReference = reference;
        }
        other();
    }

    long long length = -1;
    QPDFObjGen lengthReference;   // 0 0 unless /Length is a reference

private:
    std::vector<QPDFObjGen>& references;
    long long count = 0;
    long long lengthAt = -10;
    long long last = -1;
    long long before = -1;
    int depth = 0;
};

// A whole number of at most nine digits, as object numbers and lengths are;
// -1 otherwise. libqpdf reads "+3" and "0003" as 3 and "-0" as 0, in a
// reference too.
long long wholeNumber(StoredObject& in, size_t start, size_t end)
{
    bool negative = start < end && in.at(start) == '-';
    if (start < end && (negative || in.at(start) == '+'))
        ++start;
    if (start == end)
        return -1;
    long long value = 0;
    int digits = 0;
    for (size_t i = start; i < end; ++i) {
        int c = in.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value != 0 && ++digits > 9)
            return -1;
    }
    return negative && value != 0 ? -1 : value;
}

// Past "N G obj" naming `number` at the start of `in`.
bool readHeader(StoredObject& in, size_t& i, QPDFObjGen number)
{
    if (!readNumber(in, i, number.getObj()) || !isStoredWhite(in.at(i)))
        return false;
    skipWhite(in, i);
    if (!readNumber(in, i, number.getGen()))
        return false;
    skipWhite(in, i);
    if (!in.holds(i, "obj") || isRegular(in.at(i + 3)))
        return false;
    i += 3;
    return true;
}

// The length of the object stored at the start of `in` through its
// "endobj", its header naming `number`, with the references it holds outside
// stream data; 0 when it is not so. `lengthOf` gives the value of a stream's
// /Length that is a reference.
size_t scanStored(StoredObject& in, QPDFObjGen number, std::vector<QPDFObjGen>& references,
                  const std::function<long long(QPDFObjGen)>& lengthOf)
{
    size_t i = 0;
    if (!readHeader(in, i, number))
        return 0;
    TokenWatch tokens(references);
    for (int c = in.at(i); c >= 0; c = in.at(i)) {
        if (isStoredWhite(c)) {
            ++i;
        } else if (c == '%') {
            while ((c = in.at(i)) >= 0 && c != '\n' && c != '\r')
                ++i;
        } else if (c == '(') {
            if (!skipLiteral(in, i))
                return 0;
            tokens.other();
        } else if (c == '<' && in.at(i + 1) == '<') {
            i += 2;
            tokens.open();
        } else if (c == '>' && in.at(i + 1) == '>') {
            i += 2;
            tokens.close();
        } else if (c == '<') {
            while ((c = in.at(++i)) >= 0 && c != '>') {
            }
            if (c < 0)
                return 0;
            ++i;
            tokens.other();
        } else if (c == '/') {
            size_t start = i;
            for (++i; isRegular(in.at(i)); ++i) {
            }
            tokens.name(i - start == 7 && in.holds(start, "/Length"));
        } else if (isRegular(c)) {
            size_t start = i;
            while (isRegular(in.at(i)))
                ++i;
            long long value = wholeNumber(in, start, i);
            if (value >= 0) {
                tokens.number(value);
            } else if (i - start == 6 && in.holds(start, "endobj")) {
                return i;
            } else if (i - start == 6 && in.holds(start, "stream")) {
                QPDFObjGen reference = tokens.lengthReference;
                return streamEnd(in, i, reference.getObj() != 0 ? lengthOf(reference) : tokens.length);
            } else {
                tokens.keyword(i - start == 1 && in.holds(start, "R"));
            }
        } else {
            ++i;
            tokens.other();
        }
    }
    return 0;
}

}  // namespace

size_t scanStoredObject(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                        std::vector<QPDFObjGen>& references, const std::function<long long(QPDFObjGen)>& lengthOf,
                        std::string& buffer)
{
    StoredObject in(stored, offset, buffer);
    return scanStored(in, number, references, lengthOf);
}
