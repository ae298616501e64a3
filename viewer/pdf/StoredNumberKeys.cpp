#include "StoredNumberKeys.h"

#include "StoredObjectScan.h"
#include "StoredTokens.h"

#include <cstdlib>
#include <string_view>

namespace {

// A reference or null, starting with `token`; `token` is left at the one after.
bool readTarget(StoredTokens& tokens, std::string_view& token)
{
    if (token == "null") {
        token = tokens.next();
        return true;
    }
    if (!isStoredWhole(token, false) || !isStoredWhole(tokens.next(), false) || tokens.next() != "R")
        return false;
    token = tokens.next();
    return true;
}

// A value of the tree: a target, or an array of them.
bool readValue(StoredTokens& tokens, std::string_view& token)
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
    StoredTokens tokens(bytes);
    tokens.next();
    tokens.next();
    if (tokens.next() != "obj" || tokens.next() != "<<" || tokens.next() != "/Nums" || tokens.next() != "[")
        return false;
    std::string_view token = tokens.next();
    while (token != "]") {
        if (!isStoredWhole(token, true))
            return false;
        keys.push_back(std::strtoll(std::string(token).c_str(), nullptr, 10));
        token = tokens.next();
        if (!readValue(tokens, token))
            return false;
    }
    return tokens.next() == ">>" && tokens.next() == "endobj";
}
