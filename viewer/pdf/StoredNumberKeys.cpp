#include "StoredNumberKeys.h"

#include "StoredObjectScan.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The tokens of an object held whole in memory, in the few forms a plain
// number tree takes: anything else (strings, comments, dictionaries within)
// reads as an empty token and turns the reading down.
class Tokens {
public:
    explicit Tokens(std::string_view bytes) : bytes(bytes) {}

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

private:
    std::string_view bytes;
    size_t at = 0;
};

bool isWhole(std::string_view token, bool signedToo)
{
    size_t digits = signedToo && !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    return token.size() > digits && token.size() <= 18 &&
           token.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

// A reference or null, starting with `token`; `token` is left at the one after.
bool readTarget(Tokens& tokens, std::string_view& token)
{
    if (token == "null") {
        token = tokens.next();
        return true;
    }
    if (!isWhole(token, false) || !isWhole(tokens.next(), false) || tokens.next() != "R")
        return false;
    token = tokens.next();
    return true;
}

// A value of the tree: a target, or an array of them.
bool readValue(Tokens& tokens, std::string_view& token)
{
    if (token != "[")
        return readTarget(tokens, token);
    for (token = tokens.next(); token != "]";)
        if (!readTarget(tokens, token))
            return false;
    token = tokens.next();
    return true;
}

}  // namespace

bool readStoredNumberKeys(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                          std::vector<long long>& keys, std::string& buffer)
{
    // The scan checks the header and finds where "endobj" ends.
    std::vector<QPDFObjGen> references;
    size_t length = scanStoredObject(stored, offset, number, references, [](QPDFObjGen) { return -1LL; }, buffer);
    if (length == 0)
        return false;
    std::string bytes(length, '\0');
    if (stored.readAt(offset, &bytes[0], length) != length)
        return false;
    Tokens tokens(bytes);
    tokens.next();
    tokens.next();
    if (tokens.next() != "obj" || tokens.next() != "<<" || tokens.next() != "/Nums" || tokens.next() != "[")
        return false;
    std::string_view token = tokens.next();
    while (token != "]") {
        if (!isWhole(token, true))
            return false;
        keys.push_back(std::strtoll(std::string(token).c_str(), nullptr, 10));
        token = tokens.next();
        if (!readValue(tokens, token))
            return false;
    }
    return tokens.next() == ">>" && tokens.next() == "endobj";
}
