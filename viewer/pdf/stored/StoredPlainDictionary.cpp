/*
 * Reads one stored object into flat plain values and, when asked, turns those into libqpdf values.
 * The parse runs as a callback that may be repeated over a longer piece of the file, so each run
 * starts from cleared output and a new Reader. The Reader works one token ahead: reading a value
 * also fetches the token after it, which is the next key or the closing bracket. Names and reals
 * are views into `bytes` and strings are views into `strings`, so both buffers must stay unchanged
 * while the values are in use.
 */
#include "viewer/pdf/stored/StoredPlainDictionary.h"

#include "viewer/pdf/stored/StoredTokens.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a hex string token, white space skipped and an odd last
// digit followed by 0; false for any other byte.
bool readHex(std::string_view token, std::string& out)
{
    // The first digit of a pair waits here, -1 when none does: "<4 1 5>" gives 4 * 16 + 1 = 65,
    // then the lone 5 gives 80.
    int high = -1;
    for (char c : token.substr(1, token.size() - 2)) {
        if (isStoredWhite(static_cast<unsigned char>(c)))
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
    return true;
}

// The bytes of a literal string token; false for one with a carriage return
// in it, which libqpdf reads as a line feed.
bool readLiteral(std::string_view token, std::string& out)
{
    // Escapes that stand for another byte; any other escaped byte stands for itself.
    static const char escaped[] = "n\nr\rt\tb\bf\f";
    std::string_view body = token.substr(1, token.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // In range without a check: the tokenizer lets a backslash take the byte after it, so the
        // body cannot end in an unpaired one.
        c = body[++i];
        if (c == '\r')
            return false;
        if (c >= '0' && c <= '7') {
            int value = 0;
            // Takes three octal digits at most and stops one past the last, hence the step back
            // below. "\101" is 65, and "\400" is 256, which the mask brings to 0.
            for (int n = 0; n < 3 && i < body.size() && body[i] >= '0' && body[i] <= '7'; ++n, ++i)
                value = value * 8 + (body[i] - '0');
            out += static_cast<char>(value & 0xff);
            --i;
        } else if (c != '\n') {
            // The table holds pairs, letter then byte, so only a match at an even place is an
            // escape; a raw tab after a backslash matches at 5 and stands for itself. A zero byte
            // is kept out because strchr would find the terminator. A backslash before a line feed
            // adds nothing.
            const char* found = c != 0 ? std::strchr(escaped, c) : nullptr;
            out += found != nullptr && (found - escaped) % 2 == 0 ? found[1] : c;
        }
    }
    return true;
}

// Whether a name holds a # escape, which libqpdf reads.
bool hasEscape(std::string_view name) { return std::find(name.begin(), name.end(), '#') != name.end(); }

class Reader {
public:
    Reader(StoredTokens& tokens, PlainDictionary& out) : tokens(tokens), out(out) {}

    // When the bytes run out the token is empty and fails whichever test comes next, leaving the
    // tokens at their end; parseStoredObject takes that as the sign to read more.
    bool read(QPDFObjGen number)
    {
        if (!readStoredHeader(tokens, number) || tokens.next() != "<<")
            return false;
        for (std::string_view key = tokens.next(); key != ">>";) {
            if (key.size() < 2 || key[0] != '/' || hasEscape(key))
                return false;
            PlainValue value;
            std::string_view after;
            // The key is looked up before it is stored, or it would match itself.
            if (!readValue(tokens.next(), value, false, after) || isKey(key))
                return false;
            // Null keys are remembered apart, so that "/A null /A 1" is still refused as a
            // duplicate.
            if (value.kind != PlainValue::null)
                out.entries.emplace_back(key, value);
            else
                nulls.push_back(key);
            key = after;
        }
        return readStoredEnd(tokens);
    }

private:
    // Whether the key was met before, with a value or null.
    bool isKey(std::string_view key) const
    {
        return std::find(nulls.begin(), nulls.end(), key) != nulls.end() ||
               std::any_of(out.entries.begin(), out.entries.end(), [key](const auto& entry) { return entry.first == key; });
    }

    // The value starting with `token`; `after` is the token after it. Told
    // apart by the first byte: the reader is asked this of every value of a
    // structure tree.
    bool readValue(std::string_view token, PlainValue& value, bool inArray, std::string_view& after)
    {
        if (token.empty())
            return false;
        switch (token[0]) {
        case '[':
            // An array within an array is refused: its items would land inside the outer one's
            // range in `items`, which must be one unbroken run.
            return !inArray && readArray(value, after);
        case '/':
            if (token.size() < 2 || hasEscape(token))
                return false;
            value.kind = PlainValue::name;
            value.text = token;
            break;
        case '(':
        case '<':
            if (!readString(token, value))
                return false;
            break;
        default:
            if (!readWord(token, value))
                return false;
        }
        after = tokens.next();
        return true;
    }

    bool readArray(PlainValue& value, std::string_view& after)
    {
        value.kind = PlainValue::array;
        value.first = out.items.size();
        for (std::string_view token = tokens.next(); token != "]";) {
            // The reference to the new item holds while it is read, because a value inside an
            // array never adds to `items` itself.
            out.items.emplace_back();
            if (!readValue(token, out.items.back(), true, token))
                return false;
        }
        value.count = out.items.size() - value.first;
        after = tokens.next();
        return true;
    }

    bool readString(std::string_view token, PlainValue& value)
    {
        // "<<" is no string, and a string cut short reads as no token.
        if (token.size() < 2 || token[1] == '<')
            return false;
        // Strings share one buffer, so the view has to begin where this one's bytes do.
        size_t start = out.strings.size();
        if (!(token[0] == '(' ? readLiteral(token, out.strings) : readHex(token, out.strings)))
            return false;
        value.kind = PlainValue::string;
        value.text = std::string_view(out.strings).substr(start);
        return true;
    }

    // A number, a reference, a boolean or null.
    bool readWord(std::string_view token, PlainValue& value)
    {
        // Signs are allowed here but not in a reference: "+6 0 R" gives the integer 6, and the "0"
        // left over is then no key, so the object is refused. In an array the "R" is refused
        // instead.
        if (readStoredWhole(token, true, value.number)) {
            value.kind = PlainValue::integer;
            // If the bytes end after "5 0", the tokens are left at the end, so the 5 is not kept
            // as an integer: the next token is empty and the object is read again, longer.
            if (readStoredReference(tokens, token, value.object)) {
                value.kind = PlainValue::reference;
                out.references.push_back(value.object);
            }
        } else if (token == "true" || token == "false") {
            value.kind = PlainValue::boolean;
            value.number = token == "true";
        } else if (isStoredReal(token)) {
            value.kind = PlainValue::real;
            value.text = token;
        } else if (token != "null") {
            // Nested dictionaries do not come this far, but bare words, stray delimiters and whole
            // numbers of more than 18 digits end here.
            return false;
        }
        return true;
    }

    StoredTokens& tokens;
    PlainDictionary& out;
    std::vector<std::string_view> nulls;
};

QPDFObjectHandle handleOf(const PlainDictionary& dictionary, const PlainValue& value, QPDF& objects)
{
    switch (value.kind) {
    case PlainValue::integer:
        return QPDFObjectHandle::newInteger(value.number);
    case PlainValue::reference:
        return objects.getObject(value.object);
    case PlainValue::name:
        return QPDFObjectHandle::newName(std::string(value.text));
    case PlainValue::array: {
        std::vector<QPDFObjectHandle> items;
        // Goes one level deep at most, as the reader refuses nested arrays.
        for (size_t at = value.first; at < value.first + value.count; ++at)
            items.push_back(handleOf(dictionary, dictionary.items[at], objects));
        return QPDFObjectHandle::newArray(items);
    }
    case PlainValue::boolean:
        return QPDFObjectHandle::newBool(value.number != 0);
    case PlainValue::real:
        return QPDFObjectHandle::newReal(std::string(value.text));
    case PlainValue::string:
        return QPDFObjectHandle::newString(std::string(value.text));
    // Reached by nulls inside arrays, which are kept so that the items after them hold their
    // places.
    default:
        return QPDFObjectHandle::newNull();
    }
}

}  // namespace

QPDFObjectHandle PlainDictionary::toHandle(QPDF& objects) const
{
    // Keys and texts are copied into strings, so the result does not lean on this dictionary's
    // buffers. The map sorts by key, and the stored order is lost.
    std::map<std::string, QPDFObjectHandle> made;
    for (const auto& [key, value] : entries)
        made.emplace(std::string(key), handleOf(*this, value, objects));
    return QPDFObjectHandle::newDictionary(made);
}

bool readStoredPlainDictionary(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                               PlainDictionary& out, size_t length)
{
    // Beyond "endobj", to see that it ends there.
    size_t first = std::max<size_t>(256, length + 1);
    // An "endobj" touching the end of what was read is turned down, so one byte more is asked for:
    // a length of 300 reads 301 bytes, where 300 would fail and be read again with up to 2400.
    return parseStoredObject(stored, offset, out.bytes, [&](StoredTokens& tokens) {
        // A failed run leaves values behind, with views into bytes since resized; none may survive
        // into the next run. After a final failure `out` is likewise half filled.
        out.entries.clear();
        out.items.clear();
        out.references.clear();
        out.strings.clear();
        // Decoding drops at least the two delimiters of each string, so this room is enough for
        // all of them and earlier views are not left dangling by a reallocation.
        out.strings.reserve(out.bytes.size());
        if (!Reader(tokens, out).read(number))
            return false;
        out.offset = offset;
        out.length = tokens.position();
        return true;
    }, first);
}
