#include "QpdfStoredWrite.h"

#include "SaveFollower.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// An object of the output, with what libqpdf made of it.
struct Reached {
    QPDFObjGen number;
    QPDFObjectHandle object;
};

void pushIfLeads(std::vector<QPDFObjectHandle>& pending, QPDFObjectHandle value)
{
    if (value.isIndirect() || value.isArray() || value.isDictionary())
        pending.push_back(value);
}

// The objects reachable from the trailer's catalog and document information,
// in order of number. A loop, not recursion: outline items chain far.
std::vector<Reached> reachableObjects(QPDF& objects, ObjGenSet& seen)
{
    std::vector<Reached> reached;
    std::vector<QPDFObjectHandle> pending;
    QPDFObjectHandle trailer = objects.getTrailer();
    pushIfLeads(pending, trailer.getKey("/Root"));
    pushIfLeads(pending, trailer.getKey("/Info"));
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect()) {
            if (!seen.insert(object.getObjGen()).second)
                continue;
            reached.push_back({object.getObjGen(), object});
        }
        if (object.isArray()) {
            for (QPDFObjectHandle item : object.getArrayAsVector())
                pushIfLeads(pending, item);
        } else if (object.isDictionary()) {
            for (auto& entry : object.getDictAsMap())
                pushIfLeads(pending, entry.second);
        } else if (object.isStream()) {
            pushIfLeads(pending, object.getDict());
        }
    }
    std::sort(reached.begin(), reached.end(),
              [](const Reached& a, const Reached& b) { return a.number.getObj() < b.number.getObj(); });
    return reached;
}

bool isWhite(int c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(int c) { return c > 0 && std::strchr("()<>[]{}/%", c) != nullptr; }
bool isRegular(int c) { return c >= 0 && !isWhite(c) && !isDelimiter(c); }

// The stored bytes from an object's offset on, read only as far as asked.
class StoredObject {
public:
    StoredObject(const StoredBytes& stored, unsigned long long offset, std::string& bytes)
        : stored(stored), offset(offset), bytes(bytes)
    {
        bytes.clear();
    }

    // The byte at `i`; -1 past the end of the source.
    int at(size_t i) { return reach(i + 1) ? static_cast<unsigned char>(bytes[i]) : -1; }
    bool reach(size_t end)
    {
        while (bytes.size() < end) {
            size_t had = bytes.size();
            size_t want = std::max({end - had, had, size_t(4096)});
            bytes.resize(had + want);
            size_t got = stored.readAt(offset + had, &bytes[had], want);
            bytes.resize(had + got);
            if (got == 0)
                return false;
        }
        return true;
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
    while (isWhite(in.at(i)))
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
    if (in.at(i) == '\r')
        ++i;
    if (in.at(i) != '\n')
        return 0;
    i += 1 + static_cast<size_t>(length);
    skipWhite(in, i);
    if (!in.holds(i, "endstream"))
        return 0;
    i += 9;
    skipWhite(in, i);
    return in.holds(i, "endobj") && !isRegular(in.at(i + 6)) ? i + 6 : 0;
}

// The length of the object stored at the start of `in`, through its
// "endobj": its header must name `number`, and it must be a stream of
// `streamLength` bytes exactly when that is not negative. 0 when it is not so.
size_t storedLength(StoredObject& in, QPDFObjGen number, long long streamLength)
{
    size_t i = 0;
    if (!readNumber(in, i, number.getObj()) || !isWhite(in.at(i)))
        return 0;
    skipWhite(in, i);
    if (!readNumber(in, i, number.getGen()))
        return 0;
    skipWhite(in, i);
    if (!in.holds(i, "obj") || isRegular(in.at(i + 3)))
        return 0;
    i += 3;
    for (int c = in.at(i); c >= 0; c = in.at(i)) {
        if (isWhite(c)) {
            ++i;
        } else if (c == '%') {
            while ((c = in.at(i)) >= 0 && c != '\n' && c != '\r')
                ++i;
        } else if (c == '(') {
            if (!skipLiteral(in, i))
                return 0;
        } else if (c == '<' && in.at(i + 1) != '<') {
            while ((c = in.at(++i)) >= 0 && c != '>') {
            }
            if (c < 0)
                return 0;
            ++i;
        } else if (c == '/') {
            for (++i; isRegular(in.at(i)); ++i) {
            }
        } else if (isRegular(c)) {
            size_t start = i;
            while (isRegular(in.at(i)))
                ++i;
            if (i - start == 6 && in.holds(start, "endobj"))
                return streamLength < 0 ? i : 0;
            if (i - start == 6 && in.holds(start, "stream"))
                return streamLength < 0 ? 0 : streamEnd(in, i, streamLength);
        } else {
            ++i;
        }
    }
    return 0;
}

// The stored object's /Length as libqpdf read it; -1 for an object that is no stream.
long long streamLengthOf(QPDFObjectHandle object)
{
    if (!object.isStream())
        return -1;
    QPDFObjectHandle length = object.getDict().getKey("/Length");
    return length.isInteger() && length.getIntValue() >= 0 ? length.getIntValue() : -2;
}

// Counts what goes through to the sink, for the cross-reference data.
class CountingSink {
public:
    explicit CountingSink(Pipeline& sink) : sink(sink) {}
    void write(const char* data, size_t length)
    {
        sink.write(reinterpret_cast<const unsigned char*>(data), length);
        written += length;
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    unsigned long long position() const { return written; }

private:
    Pipeline& sink;
    unsigned long long written = 0;
};

// New numbers for the objects made for the output, which follow the source's
// own in the order libqpdf made them: the same output gets the same numbers
// however often its source was written from before.
using Renumbering = ObjGenMap<int>;

QPDFObjGen numberInOutput(QPDFObjGen number, const Renumbering& renumbered)
{
    auto found = renumbered.find(number);
    return found != renumbered.end() ? QPDFObjGen(found->second, 0) : number;
}

// libqpdf's text for every value, less dictionary entries that are null, as
// its writer leaves them out; references carry the numbers in the output.
void serialise(QPDFObjectHandle object, bool top, const Renumbering& renumbered, std::string& out)
{
    if (!top && object.isIndirect()) {
        QPDFObjGen number = numberInOutput(object.getObjGen(), renumbered);
        out += std::to_string(number.getObj()) + " " + std::to_string(number.getGen()) + " R";
    } else if (object.isArray()) {
        out += "[ ";
        for (QPDFObjectHandle item : object.getArrayAsVector()) {
            serialise(item, false, renumbered, out);
            out += " ";
        }
        out += "]";
    } else if (object.isDictionary()) {
        out += "<< ";
        for (auto& entry : object.getDictAsMap()) {
            if (entry.second.isNull())
                continue;
            out += QPDFObjectHandle::newName(entry.first).unparse() + " ";
            serialise(entry.second, false, renumbered, out);
            out += " ";
        }
        out += ">>";
    } else {
        out += object.unparseResolved();
    }
}

std::string headerOf(QPDFObjGen number) { return std::to_string(number.getObj()) + " " + std::to_string(number.getGen()) + " obj\n"; }

// The cross-reference stream's entries: type 1 at the offset for each object
// written, type 0 (free) for every other number.
struct CrossReference {
    std::vector<unsigned long long> offsets;   // by number; 0 for free
    std::vector<int> generations;

    void note(QPDFObjGen number, unsigned long long offset)
    {
        size_t at = static_cast<size_t>(number.getObj());
        if (offsets.size() <= at) {
            offsets.resize(at + 1);
            generations.resize(at + 1);
        }
        offsets[at] = offset;
        generations[at] = number.getGen();
    }

    // Big-endian fields of widths 1, `width` and 2.
    std::string entries(int width) const
    {
        std::string data;
        data.reserve(offsets.size() * static_cast<size_t>(width + 3));
        for (size_t i = 0; i < offsets.size(); ++i) {
            unsigned long long offset = offsets[i];
            int generation = i == 0 ? 65535 : generations[i];
            data += static_cast<char>(offset != 0 ? 1 : 0);
            for (int byte = width - 1; byte >= 0; --byte)
                data += static_cast<char>((offset >> (8 * byte)) & 0xff);
            data += static_cast<char>((generation >> 8) & 0xff);
            data += static_cast<char>(generation & 0xff);
        }
        return data;
    }
};

std::string deflated(const std::string& data)
{
    Pl_Buffer buffer("cross-reference stream");
    Pl_Flate flate("cross-reference stream", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    flate.finish();
    auto bytes = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

std::string md5Of(const std::string& data)
{
    auto crypto = QPDFCryptoProvider::getImpl();
    crypto->MD5_init();
    crypto->MD5_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    crypto->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof(digest));
}

// The output's /ID: the source's first part, which names the document, and a
// digest of where this output's objects lie, which tells it apart.
std::string identifierOf(QPDFObjectHandle trailer, const std::string& entries)
{
    QPDFObjectHandle id = trailer.getKey("/ID");
    std::string own = md5Of(entries);
    std::string first = id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString()
                            ? id.getArrayItem(0).getStringValue()
                            : own;
    return "[<" + QUtil::hex_encode(first) + "> <" + QUtil::hex_encode(own) + ">]";
}

// The cross-reference stream, which is the trailer too, and the file's end.
void writeCrossReference(CountingSink& out, CrossReference& xref, QPDFObjectHandle trailer,
                         const Renumbering& renumbered)
{
    QPDFObjGen self(static_cast<int>(std::max<size_t>(xref.offsets.size(), 1)), 0);
    unsigned long long start = out.position();
    xref.note(self, start);
    int width = 1;
    while (width < 8 && (start >> (8 * width)) != 0)
        ++width;
    std::string entries = xref.entries(width);
    std::string data = deflated(entries);
    std::string dictionary = "<< /Type /XRef /Size " + std::to_string(xref.offsets.size()) + " /W [ 1 " +
                             std::to_string(width) + " 2 ] /Root ";
    serialise(trailer.getKey("/Root"), false, renumbered, dictionary);
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isNull()) {
        dictionary += " /Info ";
        serialise(info, false, renumbered, dictionary);
    }
    dictionary += " /ID " + identifierOf(trailer, entries) + " /Filter /FlateDecode /Length " +
                  std::to_string(data.size()) + " >>\nstream\n";
    out.write(headerOf(self) + dictionary);
    out.write(data);
    out.write("\nendstream\nendobj\nstartxref\n" + std::to_string(start) + "\n%%EOF\n");
}

std::string versionHeader(PDFVersion version)
{
    if (version < PDFVersion(1, 5))
        version = PDFVersion(1, 5);
    std::string text;
    int extensionLevel = 0;
    version.getVersion(text, extensionLevel);
    return "%PDF-" + text + "\n%\xbf\xf7\xa2\xfe\n";
}

}  // namespace

bool writeStoredObjects(const StoredOutput& output, Pipeline& sink, ObjGenSet& written)
{
    if (output.version.getExtensionLevel() != 0)
        return false;
    std::vector<Reached> reached = reachableObjects(output.objects, written);
    if (output.objects.anyWarnings())
        return false;
    std::map<QPDFObjGen, QPDFXRefEntry> stored = output.objects.getXRefTable();
    Renumbering renumbered;
    int next = stored.empty() ? 1 : stored.rbegin()->first.getObj() + 1;
    for (Reached& object : reached)
        if (stored.count(object.number) == 0 && !object.object.isNull())
            renumbered[object.number] = next++;
    CountingSink out(sink);
    out.write(versionHeader(output.version));
    CrossReference xref;
    std::string bytes;
    std::function<void(int)> advanced = followSave(output.path);
    int percent = 0;
    for (size_t done = 0; done < reached.size(); ++done) {
        Reached& object = reached[done];
        if (advanced && static_cast<int>(done * 100 / reached.size()) != percent)
            advanced(percent = static_cast<int>(done * 100 / reached.size()));
        if (object.number.getObj() <= 0)
            return false;
        auto entry = stored.find(object.number);
        bool kept = entry != stored.end() && output.changed.count(object.number) == 0;
        if (kept && entry->second.getType() == 1) {
            StoredObject in(output.stored, static_cast<unsigned long long>(entry->second.getOffset()), bytes);
            size_t length = storedLength(in, object.number, streamLengthOf(object.object));
            if (length == 0)
                return false;
            xref.note(object.number, out.position());
            out.write(bytes.data(), length);
            out.write("\n", 1);
        } else if (object.object.isStream()) {
            return false;
        } else if (object.object.isNull() && entry == stored.end()) {
            // A reference to no object reads as null; its number stays free.
            written.erase(object.number);
        } else {
            QPDFObjGen number = numberInOutput(object.number, renumbered);
            xref.note(number, out.position());
            std::string text = headerOf(number);
            serialise(object.object, true, renumbered, text);
            out.write(text + "\nendobj\n");
        }
    }
    writeCrossReference(out, xref, output.objects.getTrailer(), renumbered);
    if (advanced)
        advanced(100);
    return true;
}
