/*
 * Reads a plain dictionary straight from the stored bytes, taking only simple values and arrays
 * one level deep. readStoredPlainDictionary fills `out.bytes` and runs a Reader over them, which
 * appends to `out.entries` and `out.items` as the tokens come. A false from the Reader means
 * either an unsuitable form or bytes that stopped too soon; ranOut tells these apart, and only the
 * second is worth a longer read.
 */
#include "StoredPlainDictionary.h"

#include "StoredTokens.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const PlainValue nullValue;

// The copy gives strtoll the terminating zero that a view lacks. Callers check the token with
// isStoredWhole first, whose limit of 18 characters keeps the value within a long long.
long long wholeOf(std::string_view token) { return std::strtoll(std::string(token).c_str(), nullptr, 10); }

// Digits with one point among them, and a sign before them at most.
bool isReal(std::string_view token)
{
    size_t start = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    size_t point = token.find('.', start);
    // More than the point itself must follow the sign: "-.5" and "4." pass, "." and "-." do not.
    // The search after the point turns down "1.2.3".
    return point != std::string_view::npos && token.size() - start > 1 &&
           token.find_first_not_of("0123456789", start) == point &&
           token.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
}

// Good for one read: the token position only moves forward, and its views point into the bytes
// given, which must stay unchanged meanwhile.
class Reader {
public:
    Reader(std::string_view bytes, PlainDictionary& out) : tokens(bytes), out(out) {}

    bool read(QPDFObjGen number)
    {
        std::string_view object = tokens.next();
        std::string_view generation = tokens.next();
        if (!isStoredWhole(object, false) || !isStoredWhole(generation, false) ||
            wholeOf(object) != number.getObj() || wholeOf(generation) != number.getGen() ||
            tokens.next() != "obj" || tokens.next() != "<<")
            return false;
        for (std::string_view key = tokens.next(); key != ">>";) {
            // An escaped key such as /A#42 means /AB, which comparing raw bytes would miss, so any
            // '#' is turned down. The size check also ends the loop on the empty token found when
            // the bytes run out.
            if (key.size() < 2 || key[0] != '/' || key.find('#') != std::string_view::npos)
                return false;
            PlainValue value;
            std::string_view after;
            if (!readValue(tokens.next(), value, false, after) || isKey(key))
                return false;
            // Nulls are left out of the entries but remembered, so that a key given once as null
            // and once with a value is still found to be double.
            if (value.kind != PlainValue::null)
                out.entries.emplace_back(key, value);
            else
                nulls.push_back(key);
            key = after;
        }
        // "endobj" at the end of what was read may go on beyond it.
        return tokens.next() == "endobj" && !tokens.atEnd();
    }

    bool ranOut() const { return tokens.atEnd(); }

private:
    // Whether the key was met before, with a value or null.
    bool isKey(std::string_view key) const
    {
        return std::find(nulls.begin(), nulls.end(), key) != nulls.end() ||
               std::any_of(out.entries.begin(), out.entries.end(), [key](const auto& entry) { return entry.first == key; });
    }

    // The value starting with `token`; `after` is the token after it.
    bool readValue(std::string_view token, PlainValue& value, bool inArray, std::string_view& after)
    {
        // Within an array a further "[" fits no case below and is turned down, so arrays never
        // nest.
        if (token == "[" && !inArray) {
            value.kind = PlainValue::array;
            std::vector<PlainValue> items;
            for (token = tokens.next(); token != "]";) {
                items.emplace_back();
                if (!readValue(token, items.back(), true, token))
                    return false;
            }
            // The array is kept as a run in the shared list, by index because the list may move as
            // it grows. With 4 items there already, an array of 3 gets first 4 and count 3.
            value.first = out.items.size();
            value.count = items.size();
            out.items.insert(out.items.end(), items.begin(), items.end());
            after = tokens.next();
            return true;
        }
        if (token.size() > 1 && token[0] == '/') {
            if (token.find('#') != std::string_view::npos)
                return false;
            value.kind = PlainValue::name;
            value.text = token;
        } else if (isStoredWhole(token, true)) {
            value.kind = PlainValue::integer;
            value.number = wholeOf(token);
            // Looks ahead on a copy, since a number may stand alone or begin a reference. For "12
            // 0 R" the copy's position is taken over; in "[1 2 3]" the third token is no R, so the
            // 2 is still to be read.
            StoredTokens ahead = tokens;
            std::string_view generation = ahead.next();
            if (isStoredWhole(token, false) && isStoredWhole(generation, false) && ahead.next() == "R") {
                long long object = value.number;
                long long given = wholeOf(generation);
                // The range is checked before the casts to int, and 0 is never the number of a
                // usable object.
                if (object == 0 || object > INT_MAX || given > INT_MAX)
                    return false;
                value.kind = PlainValue::reference;
                value.object = QPDFObjGen(static_cast<int>(object), static_cast<int>(given));
                tokens = ahead;
            }
        } else if (token == "true" || token == "false" || isReal(token)) {
            // Only the presence of such a value is recorded, not what it is.
            value.kind = PlainValue::other;
        } else if (token != "null") {
            return false;
        }
        after = tokens.next();
        return true;
    }

    StoredTokens tokens;
    PlainDictionary& out;
    std::vector<std::string_view> nulls;
};

}  // namespace

const PlainValue& PlainDictionary::operator[](std::string_view key) const
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;
    // The shared constant outlives the call, so the reference returned for an absent key stays
    // valid.
    return nullValue;
}

bool readStoredPlainDictionary(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                               PlainDictionary& out)
{
    // Most elements are short; a long one is read again whole once its end is known to lie further.
    for (size_t want = 256; want <= (size_t(1) << 24); want *= 8) {
        // The sizes tried are 256, 2048, 16384 and so on up to 8388608; the next would pass the
        // limit.
        out.bytes.resize(want);
        size_t got = stored.readAt(offset, &out.bytes[0], want);
        out.bytes.resize(got);
        // A try cut short may have left entries behind, so each one starts from empty lists.
        out.entries.clear();
        out.items.clear();
        Reader reader(out.bytes, out);
        if (reader.read(number))
            return true;
        // Fewer bytes than asked for means that the source had no more to give, and a longer read
        // would end the same way.
        if (!reader.ranOut() || got < want)
            return false;
    }
    return false;
}
