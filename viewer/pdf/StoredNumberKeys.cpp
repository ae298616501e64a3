/*
 * Reads the keys of a number tree held in one flat /Nums array straight from its stored bytes,
 * checking the form of the values but keeping none. A tree of another shape gives false, perhaps
 * with some keys already in `keys`.
 */
#include "StoredNumberKeys.h"

#include "StoredTokens.h"

#include <string_view>

namespace {

// A reference or null, starting with `token`; `token` is left at the one after.
bool readTarget(StoredTokens& tokens, std::string_view& token)
{
    if (token == "null") {
        token = tokens.next();
        return true;
    }
    QPDFObjGen reference;
    if (!readStoredReference(tokens, token, reference))
        return false;
    token = tokens.next();
    return true;
}

// A value of the tree: a target, or an array of them.
bool readValue(StoredTokens& tokens, std::string_view& token)
{
    if (token != "[")
        return readTarget(tokens, token);
    // No step here, since readTarget moves the token on; an array inside the array fails.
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
    return parseStoredObject(stored, offset, buffer, [&](StoredTokens& tokens) {
        keys.clear();
        if (!readStoredHeader(tokens, number) || tokens.next() != "<<" || tokens.next() != "/Nums" ||
            tokens.next() != "[")
            return false;
        std::string_view token = tokens.next();
        while (token != "]") {
            // Keys and values alternate: `[0 [5 0 R null] 1 7 0 R]` gives keys 0 and 1.
            if (!isStoredWhole(token, true))
                return false;
            keys.push_back(storedWholeOf(token));
            token = tokens.next();
            if (!readValue(tokens, token))
                return false;
        }
        // Another key after /Nums, such as /Limits, fails here.
        return tokens.next() == ">>" && readStoredEnd(tokens);
    });
}
