#include "StoredObjectScan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <qpdf/QPDF.hh>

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
    // The bytes from `start` to `end`, all read already.
    void text(size_t start, size_t end, std::string& out) const { out.assign(bytes, start, end - start); }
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

int hexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Values in the forms that libqpdf's reading of them is plain for; any other
// form gives false, and the object is left to libqpdf. Values are read into
// the storage of those read before, which a reader of many objects keeps.
class ValueReader {
public:
    explicit ValueReader(StoredObject& in) : in(in) {}

    bool dictionary(size_t& i, StoredEntries& entries)
    {
        skipWhite(in, i);
        if (in.at(i) != '<' || in.at(i + 1) != '<')
            return false;
        i += 2;
        size_t count = 0;
        for (;; ++count) {
            skipWhite(in, i);
            if (in.at(i) == '>' && in.at(i + 1) == '>')
                break;
            if (count == entries.size())
                entries.emplace_back();
            auto& entry = entries[count];
            if (in.at(i) != '/' || !name(i, entry.first) || !value(i, entry.second, 1))
                return false;
        }
        entries.resize(count);
        i += 2;
        return !anyKeyTwice(entries);
    }

private:
    // Pair by pair for the few keys of most dictionaries, sorted for more.
    static bool anyKeyTwice(const StoredEntries& entries)
    {
        if (entries.size() <= 16) {
            for (size_t a = 0; a < entries.size(); ++a)
                for (size_t b = a + 1; b < entries.size(); ++b)
                    if (entries[a].first == entries[b].first)
                        return true;
            return false;
        }
        std::vector<const std::string*> keys;
        for (auto& entry : entries)
            keys.push_back(&entry.first);
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        return std::adjacent_find(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) {
                   return *a == *b;
               }) != keys.end();
    }

    bool value(size_t& i, StoredValue& out, int depth)
    {
        skipWhite(in, i);
        int c = in.at(i);
        out.text.clear();
        if (c == '/') {
            out.kind = StoredValue::Name;
            return name(i, out.text);
        }
        if (c == '(') {
            out.kind = StoredValue::String;
            return literal(i, out.text);
        }
        if (c == '<' && in.at(i + 1) != '<') {
            out.kind = StoredValue::String;
            return hex(i, out.text);
        }
        if (c == '[' && depth < 3) {
            out.kind = StoredValue::Array;
            ++i;
            size_t count = 0;
            for (skipWhite(in, i); in.at(i) != ']'; skipWhite(in, i), ++count) {
                if (count == out.items.size())
                    out.items.emplace_back();
                if (!value(i, out.items[count], depth + 1))
                    return false;
            }
            out.items.resize(count);
            ++i;
            return true;
        }
        return scalar(i, out);
    }

    // Null, a boolean, a number or a reference.
    bool scalar(size_t& i, StoredValue& out)
    {
        std::string& word = out.text;
        if (!regular(i, word))
            return false;
        if (word.compare("null") == 0 || word.compare("true") == 0 || word.compare("false") == 0) {
            out.kind = word[0] == 'n' ? StoredValue::Null : StoredValue::Boolean;
            out.integer = word[0] == 't';
            return true;
        }
        size_t signs = word[0] == '+' || word[0] == '-' ? 1 : 0;
        size_t digits = word.find_first_not_of("0123456789", signs);
        if (digits == std::string::npos && word.size() > signs && word.size() <= 18) {
            out.integer = integerOf(word, signs);
            out.kind = signs == 0 && reference(i, out) ? StoredValue::Reference : StoredValue::Integer;
            return true;
        }
        // A real: digits on at least one side of a point.
        if (digits == std::string::npos || word[digits] != '.' ||
            word.find_first_not_of("0123456789", digits + 1) != std::string::npos || word.size() - signs < 2)
            return false;
        out.kind = StoredValue::Real;
        return true;
    }

    // The value of a run of digits after `signs` sign bytes, few enough to fit.
    static long long integerOf(const std::string& word, size_t signs)
    {
        long long value = 0;
        for (size_t i = signs; i < word.size(); ++i)
            value = value * 10 + (word[i] - '0');
        return word[0] == '-' ? -value : value;
    }

    // "G R" after the object number just read into `out`.
    bool reference(size_t& i, StoredValue& out)
    {
        size_t j = i;
        skipWhite(in, j);
        if (!regular(j, scratch) || scratch.size() > 5 || scratch.find_first_not_of("0123456789") != std::string::npos)
            return false;
        int generation = static_cast<int>(integerOf(scratch, 0));
        skipWhite(in, j);
        if (!regular(j, scratch) || scratch != "R" || out.integer == 0 || out.integer > 2147483647)
            return false;
        i = j;
        out.target = QPDFObjGen(static_cast<int>(out.integer), generation);
        return true;
    }

    // The next run of regular bytes; false when there is none, or too long
    // for any token read here.
    bool regular(size_t& i, std::string& out)
    {
        size_t start = i;
        while (isRegular(in.at(i)))
            ++i;
        if (i == start || i - start > 32)
            return false;
        in.text(start, i, out);
        return true;
    }

    // A name written without # escapes, which libqpdf would decode.
    bool name(size_t& i, std::string& out)
    {
        size_t start = i;
        for (++i; isRegular(in.at(i)); ++i)
            if (in.at(i) == '#')
                return false;
        in.text(start, i, out);
        return true;
    }

    // A literal string's bytes; one with a bare carriage return, which libqpdf
    // reads as a line feed, is left to libqpdf.
    bool literal(size_t& i, std::string& out)
    {
        // Escapes that stand for another byte; any other escaped byte stands for itself.
        static const char escaped[] = "n\nr\rt\tb\bf\f";
        int depth = 1;
        for (int c = in.at(++i);; c = in.at(++i)) {
            if (c < 0 || c == '\r')
                return false;
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++i;
                return true;
            } else if (c == '\\') {
                c = in.at(++i);
                if (c < 0 || c == '\r')
                    return false;
                if (c >= '0' && c <= '7') {
                    int value = 0;
                    for (int n = 0; n < 3 && c >= '0' && c <= '7'; ++n, c = in.at(++i))
                        value = value * 8 + (c - '0');
                    out += static_cast<char>(value & 0xff);
                    --i;
                    continue;
                }
                if (c == '\n')
                    continue;
                const char* found = c != 0 ? std::strchr(escaped, c) : nullptr;
                if (found != nullptr && (found - escaped) % 2 == 0)
                    c = found[1];
            }
            out += static_cast<char>(c);
        }
    }

    bool hex(size_t& i, std::string& out)
    {
        int high = -1;
        for (int c = in.at(++i); c != '>'; c = in.at(++i)) {
            if (isStoredWhite(c))
                continue;
            int digit = hexDigit(c);
            if (digit < 0)
                return false;
            if (high < 0) {
                high = digit;
            } else {
                out += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0)
            out += static_cast<char>(high * 16);
        ++i;
        return true;
    }

    StoredObject& in;
    std::string scratch;
};

QPDFObjectHandle handleOf(const StoredValue& value, QPDF& objects)
{
    switch (value.kind) {
    case StoredValue::Null:
        return QPDFObjectHandle::newNull();
    case StoredValue::Boolean:
        return QPDFObjectHandle::newBool(value.integer != 0);
    case StoredValue::Integer:
        return QPDFObjectHandle::newInteger(value.integer);
    case StoredValue::Real:
        return QPDFObjectHandle::newReal(value.text);
    case StoredValue::Name:
        return QPDFObjectHandle::newName(value.text);
    case StoredValue::String:
        return QPDFObjectHandle::newString(value.text);
    case StoredValue::Reference:
        return objects.getObject(value.target);
    case StoredValue::Array:
        break;
    }
    std::vector<QPDFObjectHandle> items;
    for (const StoredValue& item : value.items)
        items.push_back(handleOf(item, objects));
    return QPDFObjectHandle::newArray(items);
}

}  // namespace

bool readStoredEntries(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                       StoredEntries& entries, std::string& buffer)
{
    StoredObject in(stored, offset, buffer);
    size_t i = 0;
    if (!readHeader(in, i, number) || !ValueReader(in).dictionary(i, entries))
        return false;
    skipWhite(in, i);
    return in.holds(i, "endobj") && !isRegular(in.at(i + 6));
}

QPDFObjectHandle readStoredDictionary(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                                      QPDF& objects, std::string& buffer)
{
    StoredEntries entries;
    if (!readStoredEntries(stored, offset, number, entries, buffer))
        return QPDFObjectHandle();
    std::map<std::string, QPDFObjectHandle> items;
    for (const auto& entry : entries)
        if (entry.second.kind != StoredValue::Null)
            items.emplace(entry.first, handleOf(entry.second, objects));
    return QPDFObjectHandle::newDictionary(items);
}

size_t scanStoredObject(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                        std::vector<QPDFObjGen>& references, const std::function<long long(QPDFObjGen)>& lengthOf,
                        std::string& buffer)
{
    StoredObject in(stored, offset, buffer);
    return scanStored(in, number, references, lengthOf);
}
