// The one tokenizer of a source's stored bytes, for the writer's scan and
// every reader of stored objects, over bytes held in memory: a string is one
// token, its delimiters with it, and so is a comment, through to its end of
// line, unless comments are taken for white space, as libqpdf takes them; a
// token is empty only where the bytes run out (a string cut short among
// them), which tells the reader to read more.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <qpdf/QPDFObjGen.hh>

#include <array>
#include <climits>
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>

// White space between tokens as libqpdf reads it: the PDF's six characters
// and the vertical tab, so that no reference libqpdf sees is missed.
constexpr bool isStoredWhite(int c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == '\0';
}

enum class StoredByteKind : unsigned char { regular, white, delimiter };

// White space as isStoredWhite has it, and the delimiters.
constexpr std::array<StoredByteKind, 256> storedByteKinds()
{
    std::array<StoredByteKind, 256> made{};
    for (int c = 0; c < 256; ++c)
        if (isStoredWhite(c))
            made[static_cast<size_t>(c)] = StoredByteKind::white;
    for (char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        made[static_cast<unsigned char>(c)] = StoredByteKind::delimiter;
    return made;
}

// A reader turns down an object with a comment among its tokens; the
// writer's scan, which must see every reference libqpdf sees, reads past it.
enum class StoredComments : unsigned char { token, white };

class StoredTokens {
public:
    explicit StoredTokens(std::string_view bytes, size_t from = 0, StoredComments comments = StoredComments::token)
        : bytes(bytes), at(from), comments(comments)
    {
    }

    // Small enough to be inlined where the readers ask for every token of
    // every element: names, words and numbers here, the rest out of line.
    std::string_view next()
    {
        const char* data = bytes.data();
        const size_t size = bytes.size();
        size_t i = at;
        while (i < size && kindOf(data[i]) == StoredByteKind::white)
            ++i;
        size_t start = i;
        if (i < size && data[i] == '/')
            ++i;
        else if (i == size || kindOf(data[i]) != StoredByteKind::regular) {
            at = i;
            return delimited();
        }
        while (i < size && kindOf(data[i]) == StoredByteKind::regular)
            ++i;
        at = i;
        return std::string_view(data + start, i - start);
    }

    // Whether the bytes ran out: a token read last may have been cut short.
    bool atEnd() const { return at >= bytes.size(); }
    // How far the tokens read so far reach.
    size_t position() const { return at; }

private:
    static StoredByteKind kindOf(char c)
    {
        static constexpr std::array<StoredByteKind, 256> kinds = storedByteKinds();
        return kinds[static_cast<unsigned char>(c)];
    }

    // A token that starts at a delimiter, at `at`; none at the end.
    std::string_view delimited()
    {
        const size_t size = bytes.size();
        if (at == size)
            return {};
        char c = bytes[at];
        size_t start = at;
        if ((c == '<' || c == '>') && at + 1 < size && bytes[at + 1] == c) {
            at += 2;
            return bytes.substr(start, 2);
        }
        if (c == '(')
            return literal();
        if (c == '<')
            return hex();
        if (c != '%')
            return bytes.substr(at++, 1);
        std::string_view text = comment();
        return comments == StoredComments::token ? text : next();
    }

    // Through the parenthesis that closes the one at `at`: they nest, and a
    // backslash takes the byte after it.
    std::string_view literal()
    {
        size_t start = at;
        for (int depth = 0; at < bytes.size(); ++at) {
            char c = bytes[at];
            if (c == '\\')
                ++at;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return bytes.substr(start, ++at - start);
        }
        at = bytes.size();
        return {};
    }

    std::string_view hex()
    {
        size_t end = bytes.find('>', at);
        if (end == std::string_view::npos) {
            at = bytes.size();
            return {};
        }
        size_t start = at;
        at = end + 1;
        return bytes.substr(start, at - start);
    }

    // Up to the end of its line; one that runs to the end of the bytes may go on.
    std::string_view comment()
    {
        size_t start = at;
        at = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        return bytes.substr(start, at - start);
    }

    std::string_view bytes;
    size_t at = 0;
    StoredComments comments;
};

// The value of a whole number, signed when `signedToo`, as libqpdf reads it
// ("+3" and "0003" are 3, "-0" is 0), of at most 18 digits after its leading
// zeros; false for any other token. By hand: the library's search for bytes
// not in a set calls memchr per byte, and the tree's readers ask this of
// nearly every token.
inline bool readStoredWhole(std::string_view token, bool signedToo, long long& value)
{
    size_t at = signedToo && !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    if (token.size() <= at)
        return false;
    while (at + 1 < token.size() && token[at] == '0')
        ++at;
    if (token.size() - at > 18)
        return false;
    long long read = 0;
    for (; at < token.size(); ++at) {
        if (token[at] < '0' || token[at] > '9')
            return false;
        read = read * 10 + (token[at] - '0');
    }
    value = token[0] == '-' ? -read : read;
    return true;
}

// Digits with one point among them, and a sign before them at most.
inline bool isStoredReal(std::string_view token)
{
    size_t start = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    size_t point = token.find('.', start);
    return point != std::string_view::npos && token.size() - start > 1 &&
           token.find_first_not_of("0123456789", start) == point &&
           token.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
}

// Past "G R" after `object`, the token read last, when the three make a
// reference to a number a file can hold; the tokens stay where they were
// otherwise, unless the bytes ran out first: left at their end, they say
// that more is to be read. `signs`: numbers written with a sign ("+6 0 R",
// "8 -0 R") count, as libqpdf reads them: the writer's scan must see every
// reference libqpdf sees, where a reader turns such forms down.
inline bool readStoredReference(StoredTokens& tokens, std::string_view object, QPDFObjGen& reference,
                                bool signs = false)
{
    long long number = 0;
    if (!readStoredWhole(object, signs, number))
        return false;
    StoredTokens ahead = tokens;
    std::string_view generation = ahead.next();
    long long given = 0;
    if (!readStoredWhole(generation, signs, given) || ahead.next() != "R") {
        if (ahead.atEnd())
            tokens = ahead;
        return false;
    }
    if (number <= 0 || number > INT_MAX || given < 0 || given > INT_MAX)
        return false;
    reference = QPDFObjGen(static_cast<int>(number), static_cast<int>(given));
    tokens = ahead;
    return true;
}

// Past "N G obj" naming `number`.
inline bool readStoredHeader(StoredTokens& tokens, QPDFObjGen number)
{
    long long object = 0;
    long long generation = 0;
    return readStoredWhole(tokens.next(), false, object) && readStoredWhole(tokens.next(), false, generation) &&
           object == number.getObj() && generation == number.getGen() && tokens.next() == "obj";
}

// Past "endobj", which must not run on into more of the same token.
inline bool readStoredEnd(StoredTokens& tokens) { return tokens.next() == "endobj" && !tokens.atEnd(); }

// Reads the object stored at `offset` into `bytes` a piece at a time, the
// first `first` bytes long (most objects are small): `parse` reads the
// tokens from its start and gives whether it took the object; turned down
// with the tokens at the end of what was read, it is given more.
template <class Parse>
bool parseStoredObject(const StoredBytes& stored, unsigned long long offset, std::string& bytes, Parse parse,
                       size_t first = 256)
{
    size_t rest = offset < stored.size ? static_cast<size_t>(std::min<unsigned long long>(stored.size - offset, SIZE_MAX)) : 0;
    for (size_t want = first;; want *= 8) {
        bytes.resize(std::min(want, rest));
        size_t got = stored.readAt(offset, &bytes[0], bytes.size());
        bytes.resize(got);
        StoredTokens tokens(bytes);
        if (parse(tokens))
            return true;
        if (!tokens.atEnd() || got < want)
            return false;
    }
}
