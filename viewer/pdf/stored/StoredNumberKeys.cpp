#include "viewer/pdf/stored/StoredNumberKeys.h"

#include "viewer/pdf/stored/StoredTokens.h"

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
    keys.clear();
    // Where the entries read so far end: a tree longer than a piece read
    // goes on from there in the next, larger piece, not from its start
    // again, which would read a long tree nearly twice over.
    size_t resumeAt = 0;
    return parseStoredObject(stored, offset, buffer, [&](StoredTokens& tokens) {
        if (resumeAt == 0) {
            if (!readStoredHeader(tokens, number) || tokens.next() != "<<" || tokens.next() != "/Nums" ||
                tokens.next() != "[")
                return false;
            resumeAt = tokens.position();
        }
        tokens = StoredTokens(buffer, resumeAt);
        std::string_view token = tokens.next();
        while (token != "]") {
            long long key = 0;
            if (!readStoredWhole(token, true, key))
                return false;
            token = tokens.next();
            if (!readValue(tokens, token))
                return false;
            keys.push_back(key);
            resumeAt = tokens.position() - token.size();
        }
        return tokens.next() == ">>" && readStoredEnd(tokens);
    });
}
