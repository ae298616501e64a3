// The tokens of an object held whole in memory, in the few forms that plain
// dictionaries and number trees take: anything else (strings, comments,
// dictionaries written as hex) reads as an empty token, which turns the
// reading down so that libqpdf reads the object.
#pragma once

#include "StoredObjectScan.h"

#include <cstring>
#include <string_view>

class StoredTokens {
public:
    explicit StoredTokens(std::string_view bytes) : bytes(bytes) {}

    std::string_view next()
    {
        while (at < bytes.size() && isStoredWhite(bytes[at]))
            ++at;
        size_t start = at;
        if (at < bytes.size() && (bytes[at] == '[' || bytes[at] == ']'))
            return bytes.substr(at++, 1);
        if (bytes.compare(at, 2, "<<") == 0 || bytes.compare(at, 2, ">>") == 0) {
            at += 2;
            return bytes.substr(start, 2);
        }
        if (at < bytes.size() && bytes[at] == '/')
            ++at;
        while (at < bytes.size() && !isStoredWhite(bytes[at]) && std::strchr("()<>[]{}/%", bytes[at]) == nullptr)
            ++at;
        return bytes.substr(start, at - start);
    }

    // Whether the bytes ran out: a token read last may have been cut short.
    bool atEnd() const { return at >= bytes.size(); }

private:
    std::string_view bytes;
    size_t at = 0;
};

// A whole number of at most 18 digits, signed when `signedToo`.
inline bool isStoredWhole(std::string_view token, bool signedToo)
{
    size_t digits = signedToo && !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    return token.size() > digits && token.size() <= 18 &&
           token.find_first_not_of("0123456789", digits) == std::string_view::npos;
}
