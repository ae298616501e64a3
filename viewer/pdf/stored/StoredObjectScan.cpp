#include "viewer/pdf/stored/StoredObjectScan.h"

#include "viewer/pdf/stored/StoredTokens.h"

#include <algorithm>

namespace {

// Where an object's tokens end: at "endobj", or at "stream" with the stream's
// /Length, direct or by reference, and where its data starts.
struct ScanEnd {
    size_t at = 0;           // past "endobj", or the data's first byte; 0: not found
    bool stream = false;
    long long length = -1;   // the /Length of the stream dictionary, when direct
    QPDFObjGen lengthReference;
    StoredSpan* parent = nullptr;   // asked for: where the dictionary's /Parent lies
    int parents = 0;
};

// The end of line after the keyword "stream", at `at`: a line feed, with a
// carriage return before it at most. False, with `more`, when the bytes ran
// out first.
bool pastStreamLine(std::string_view bytes, size_t& at, bool& more)
{
    if (at < bytes.size() && bytes[at] == '\r')
        ++at;
    more = at >= bytes.size();
    return !more && bytes[at++] == '\n';
}

// The tokens of the object after its header, up to its end, the references
// among them appended to `references`. False when the object is not so
// stored, or when the tokens ran out (then at their end).
bool scanTokens(StoredTokens& tokens, std::string_view bytes, std::vector<QPDFObjGen>& references, ScanEnd& end)
{
    int depth = 0;
    bool lengthNext = false;   // the token read last was the stream dictionary's /Length
    bool parentNext = false;   // or the dictionary's /Parent
    size_t parentAt = 0;       // where the token after /Parent starts, white space and all
    std::string_view first = tokens.next();
    // A /Parent asked for is a dictionary's.
    if (end.parent != nullptr && first != "<<")
        return false;
    for (std::string_view token = first; !token.empty(); token = tokens.next()) {
        bool isLength = lengthNext;
        bool isParent = parentNext;
        lengthNext = parentNext = false;
        QPDFObjGen reference;
        long long value = 0;
        // Inside an array, a name is no key of the dictionary around it.
        if (token == "<<" || token == "[") {
            ++depth;
        } else if (token == ">>" || token == "]") {
            --depth;
        } else if (token[0] == '/') {
            lengthNext = depth == 1 && token == "/Length";
            parentNext = depth == 1 && end.parent != nullptr && token == "/Parent";
            end.parents += parentNext ? 1 : 0;
            parentAt = tokens.position();
        } else if (readStoredWhole(token, true, value)) {
            if (readStoredReference(tokens, token, reference, true)) {
                if (isParent)
                    *end.parent = {parentAt, tokens.position()};
                else
                    references.push_back(reference);
                if (isLength)
                    end.lengthReference = reference;
            } else if (isLength) {
                end.length = value;
            }
        } else if (token == "endobj" || token == "stream") {
            if (tokens.atEnd())
                return false;
            // A /Parent that is not one reference is not what was asked for.
            if (end.parent != nullptr && (end.parents != 1 || end.parent->to == 0))
                return false;
            end.at = tokens.position();
            end.stream = token == "stream";
            bool more = false;
            if (end.stream && !pastStreamLine(bytes, end.at, more)) {
                if (more)
                    tokens = StoredTokens(bytes, bytes.size(), StoredComments::white);
                return false;
            }
            return true;
        }
    }
    return false;
}

// Whether "endstream" and "endobj" follow the stream data that ends `at`
// bytes from `offset`, with the length of what follows through "endobj".
// Only a few bytes are read there, from `buffer` when it holds them.
bool endsAfterData(const StoredBytes& stored, unsigned long long offset, size_t at, std::string& buffer,
                   size_t& after)
{
    auto ends = [&](StoredTokens& tokens, size_t from) {
        tokens = StoredTokens(buffer, from, StoredComments::white);
        bool ended = tokens.next() == "endstream" && readStoredEnd(tokens);
        after = tokens.position() - from;
        return ended;
    };
    if (at < buffer.size()) {
        StoredTokens tokens(buffer);
        if (ends(tokens, at))
            return true;
        if (!tokens.atEnd())
            return false;
    }
    return parseStoredObject(stored, offset + at, buffer, [&](StoredTokens& tokens) { return ends(tokens, 0); }, 64);
}

}  // namespace

size_t scanStoredObject(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                        std::vector<QPDFObjGen>& references, const std::function<long long(QPDFObjGen)>& lengthOf,
                        std::string& buffer, StoredSpan* parent)
{
    const size_t had = references.size();
    ScanEnd end;
    // Most objects are small: a page, an outline item, a stream's dictionary.
    bool scanned = parseStoredObject(stored, offset, buffer, [&](StoredTokens& tokens) {
        references.resize(had);
        end = ScanEnd();
        end.parent = parent;
        if (parent != nullptr)
            *parent = StoredSpan();
        tokens = StoredTokens(buffer, 0, StoredComments::white);
        return readStoredHeader(tokens, number) && scanTokens(tokens, buffer, references, end);
    }, 512);
    if (!scanned)
        return 0;
    if (!end.stream)
        return end.at;
    long long length = end.lengthReference.getObj() != 0 ? lengthOf(end.lengthReference) : end.length;
    // The /Length is taken on trust only as far as the source goes on.
    if (length < 0 || offset + end.at > stored.size ||
        static_cast<unsigned long long>(length) > stored.size - offset - end.at)
        return 0;
    size_t dataEnd = end.at + static_cast<size_t>(length);
    size_t after = 0;
    return endsAfterData(stored, offset, dataEnd, buffer, after) ? dataEnd + after : 0;
}
