#include "viewer/pdf/write/StoredBytesWriter.h"

#include "viewer/pdf/document/ObjectNumberSet.h"
#include "viewer/pdf/stored/StoredObjectScan.h"
#include "viewer/pdf/write/SaveFollower.h"

#include <qpdf/QPDFXRefEntry.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace {

// Objects from this long on are copied in the kernel where it can: below
// it, the calls cost more than copying them through memory.
constexpr size_t copiedInKernelFrom = 64 * 1024;

// Counts what goes through to the sink, for the cross-reference data.
class CountingSink {
public:
    explicit CountingSink(StoredBytesSink& sink) : sink(sink) {}
    void write(const char* data, size_t length)
    {
        sink.write(reinterpret_cast<const unsigned char*>(data), length);
        written += length;
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    unsigned long long position() const { return written; }

    // `length` stored bytes from `offset`: in the kernel where it can, the
    // rest read and written through `buffer`, a piece at a time (a scanned
    // page's image alone may be tens of megabytes).
    void copy(const StoredBytes& stored, unsigned long long offset, size_t length, std::string& buffer)
    {
        size_t at = length >= copiedInKernelFrom ? sink.copyStored(stored, offset, length) : 0;
        written += at;
        constexpr size_t piece = 1 << 20;
        buffer.resize(std::min(length - at, piece));
        while (at < length) {
            size_t part = std::min(piece, length - at);
            if (stored.readAt(offset + at, &buffer[0], part) != part)
                throw std::runtime_error("the source ended within an object it had whole");
            write(buffer.data(), part);
            at += part;
        }
    }

private:
    StoredBytesSink& sink;
    unsigned long long written = 0;
};

// The output's numbers: a source object keeps its own, and the objects made
// for the output follow the source's, in the order the walk meets them, so
// that the same output gets the same numbers however often its source was
// written from before.
struct Numbering {
    ObjGenMap<int> made;
    std::vector<int> firstOfText;   // by block of objects written as text
    std::vector<size_t> madeText;   // the blocks of made objects; the others keep their numbers
    const std::vector<TextObjects>* text = nullptr;

    int lowestMade = 0;   // of the numbers in `made`; none below it is there

    QPDFObjGen of(QPDFObjGen number) const
    {
        for (size_t block : madeText) {
            int offset = number.getObj() - (*text)[block].first.getObj();
            if (number.getGen() == 0 && offset >= 0 && static_cast<size_t>(offset) < (*text)[block].count)
                return QPDFObjGen(firstOfText[block] + offset, 0);
        }
        if (number.getObj() < lowestMade)
            return number;
        auto found = made.find(number);
        return found != made.end() ? QPDFObjGen(found->second, 0) : number;
    }
    QPDFObjGen of(QPDFObjectHandle reference) const { return of(reference.getObjGen()); }
};

// A dictionary's key as libqpdf writes it. Most keys need no escaping, and
// making a libqpdf name to write each cost more than the rest of a page.
void appendKey(const std::string& key, std::string& out)
{
    bool plain = !key.empty() && key[0] == '/';
    for (size_t at = 1; plain && at < key.size(); ++at) {
        auto byte = static_cast<unsigned char>(key[at]);
        plain = byte > 0x20 && byte < 0x7f && std::strchr("#()<>[]{}/%", byte) == nullptr;
    }
    out += plain ? key : QPDFObjectHandle::newName(key).unparse();
}

// libqpdf's text for every value, less dictionary entries that are null, as
// its writer leaves them out; references carry the numbers in the output. A
// reference is written as it is, not resolved: one to no object reads as null.
void serialise(QPDFObjectHandle object, bool top, const Numbering& renumbered, std::string& out)
{
    if (!top && object.isIndirect()) {
        appendReference(out, "", renumbered.of(object));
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
            if (!entry.second.isIndirect() && entry.second.isNull())
                continue;
            appendKey(entry.first, out);
            out += ' ';
            serialise(entry.second, false, renumbered, out);
            out += " ";
        }
        out += ">>";
    } else {
        out += object.unparseResolved();
    }
}

std::string headerOf(QPDFObjGen number)
{
    return std::to_string(number.getObj()) + " " + std::to_string(number.getGen()) + " obj\n";
}

// The cross-reference stream's entries: type 1 at the offset for each object
// written, in subsections of the numbers written (/Index), with the free
// numbers between them within a subsection where the gap is short. An output
// keeps its source's numbers, and a source may number an object in the
// billions: the entries follow the objects written, never the highest number.
struct CrossReference {
    struct Entry {
        int number;
        int generation;
        unsigned long long offset;
    };
    std::vector<Entry> written;   // by increasing number

    // Free entries bridge a gap up to this long; a longer one starts a new
    // subsection, which costs two numbers in /Index.
    static constexpr int bridged = 64;

    void holdFor(size_t count) { written.reserve(count + 1); }

    // Numbers come in increasing order; one noted twice keeps the last.
    void note(QPDFObjGen number, unsigned long long offset)
    {
        if (!written.empty() && written.back().number == number.getObj())
            written.pop_back();
        written.push_back({number.getObj(), number.getGen(), offset});
    }

    // One past the highest number noted: the trailer's /Size.
    long long size() const { return written.empty() ? 1 : static_cast<long long>(written.back().number) + 1; }

    // The subsections, as first number and count each.
    std::vector<std::pair<int, int>> subsections() const
    {
        std::vector<std::pair<int, int>> runs{{0, 1}};
        for (const Entry& entry : written) {
            std::pair<int, int>& last = runs.back();
            long long next = static_cast<long long>(last.first) + last.second;
            if (entry.number < next)
                continue;
            if (entry.number - next <= bridged)
                last.second = entry.number - last.first + 1;
            else
                runs.push_back({entry.number, 1});
        }
        return runs;
    }

    // Big-endian fields of widths 1, `width` and 2, for the subsections,
    // into a buffer sized once: a source of many objects has many entries
    // in every output.
    std::string entries(int width, const std::vector<std::pair<int, int>>& runs) const
    {
        size_t size = static_cast<size_t>(width) + 3;
        size_t count = 0;
        for (const auto& run : runs)
            count += static_cast<size_t>(run.second);
        std::string data(count * size, '\0');
        char* entry = &data[0];
        auto next = written.begin();
        for (const auto& [first, length] : runs)
            for (int number = first; number - first < length; ++number, entry += size) {
                while (next != written.end() && next->number < number)
                    ++next;
                bool used = next != written.end() && next->number == number;
                unsigned long long offset = used ? next->offset : 0;
                int generation = number == 0 ? 65535 : used ? next->generation : 0;
                entry[0] = static_cast<char>(used ? 1 : 0);
                for (int byte = 0; byte < width; ++byte)
                    entry[width - byte] = static_cast<char>((offset >> (8 * byte)) & 0xff);
                entry[size - 2] = static_cast<char>((generation >> 8) & 0xff);
                entry[size - 1] = static_cast<char>(generation & 0xff);
            }
        return data;
    }
};

// Runs of bytes only (zlib's Z_RLE), at its fastest level: the entries are
// mostly runs of zeros, for the free numbers among the offsets, which pack
// as small that way as through zlib's search for repeated strings, in fewer
// steps. Not through Pl_Flate, whose level is process-wide.
std::string deflated(const std::string& data)
{
    // Sized before zlib holds memory, so that nothing throws until it is freed.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string packed(length, '\0');
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, 8, Z_RLE) != Z_OK)
        throw std::bad_alloc();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(length);
    int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::bad_alloc();
    return packed;
}

// The cross-reference stream, which is the trailer too, and the file's end.
void writeCrossReference(CountingSink& out, CrossReference& xref, const StoredOutput& output,
                         const Numbering& renumbered)
{
    QPDFObjGen self(static_cast<int>(xref.size()), 0);
    unsigned long long start = out.position();
    xref.note(self, start);
    int width = 1;
    while (width < 8 && (start >> (8 * width)) != 0)
        ++width;
    std::vector<std::pair<int, int>> runs = xref.subsections();
    std::string data = deflated(xref.entries(width, runs));
    QPDFObjectHandle trailer = output.objects.getTrailer();
    std::string dictionary = "<< /Type /XRef /Size " + std::to_string(xref.size());
    if (runs.size() > 1) {
        dictionary += " /Index [";
        for (const auto& [first, count] : runs)
            dictionary += " " + std::to_string(first) + " " + std::to_string(count);
        dictionary += " ]";
    }
    dictionary += " /W [ 1 " + std::to_string(width) + " 2 ] /Root ";
    serialise(trailer.getKey("/Root"), false, renumbered, dictionary);
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isNull()) {
        dictionary += " /Info ";
        serialise(info, false, renumbered, dictionary);
    }
    dictionary += " /ID [<" + QUtil::hex_encode(output.firstId) + "><" + QUtil::hex_encode(output.ownId) + ">] /Filter /FlateDecode /Length " +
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

const size_t noText = static_cast<size_t>(-1);

// An object of the output: copied as the source stores it (no `object`),
// serialised from what libqpdf holds, or written as text by its block's writer.
// What a page inherits, as written after its /Parent: the shared values
// through references to the objects made for them.
template <class Renumbered>
std::string inheritedText(const InheritedEntries& entries, const std::vector<QPDFObjGen>& shared,
                          const Renumbered& renumbered)
{
    std::string text;
    for (const InheritedEntry& entry : entries) {
        text += ' ';
        text += entry.key;
        if (entry.shared < 0)
            text += entry.text;
        else
            appendReference(text, " ", renumbered.of(shared[static_cast<size_t>(entry.shared)]));
    }
    return text;
}

struct OutputObject {
    QPDFObjGen number;   // in the output
    QPDFObjectHandle object;
    unsigned long long offset;
    size_t length;
    size_t block = noText;   // the objects written as text it is among, and where
    size_t at = 0;
    QPDFObjGen newParent{};    // copied as stored with this reference at `parent`
    StoredSpan parent{};
    const InheritedEntries* added = nullptr;   // and this after it: what a page inherits
};

// Finds the output's objects from the trailer on: through the source's
// stored bytes for the objects it takes unchanged, which libqpdf then never
// parses, and through libqpdf for the others.
class OutputWalk {
public:
    OutputWalk(const StoredOutput& output, ObjectNumberSet& reached)
        : output(output), reached(reached), stored(output.offsets), inPlaceNumbers(output.offsets)
    {
        renumbered.text = &output.text;
        renumbered.firstOfText.assign(output.text.size(), 0);
        for (size_t block = 0; block < output.text.size(); ++block) {
            const TextObjects& text = output.text[block];
            if (text.inPlace) {
                inPlace.emplace(text.first, block);
                inPlaceNumbers.insert(text.first);
                renumbered.firstOfText[block] = text.first.getObj();
            } else {
                renumbered.madeText.push_back(block);
            }
        }
    }

    // False when an object cannot be written as this writer writes.
    bool walk()
    {
        QPDFObjectHandle trailer = output.objects.getTrailer();
        follow(trailer.getKey("/Root"));
        follow(trailer.getKey("/Info"));
        while (!pendingSource.empty() || !pendingHandles.empty()) {
            if (!pendingHandles.empty()) {
                QPDFObjectHandle object = pendingHandles.back();
                pendingHandles.pop_back();
                if (object.isStream() || !followWithin(object))
                    return false;
                continue;
            }
            QPDFObjGen number = pendingSource.back();
            pendingSource.pop_back();
            if (!take(number))
                return false;
        }
        if (!numberMade())
            return false;
        std::sort(objects.begin(), objects.end(), [](const OutputObject& a, const OutputObject& b) {
            return a.number.getObj() < b.number.getObj();
        });
        return !output.objects.anyWarnings();
    }

    std::vector<OutputObject> objects;
    Numbering renumbered;

private:
    void follow(QPDFObjectHandle value)
    {
        if (!value.isIndirect()) {
            if (value.isArray() || value.isDictionary())
                followWithin(value);
        } else if (reached.insert(value.getObjGen())) {
            pendingSource.push_back(value.getObjGen());
        }
    }

    // After every number the source's objects hold or refer to, so that no
    // reference to a missing object, which reads as null, meets one of them;
    // false when they and the cross-reference stream would pass the highest
    // number a file may use.
    bool numberMade()
    {
        ObjGenSet madeNumbers;
        for (size_t at : made)
            if (objects[at].at == 0)
                madeNumbers.insert(objects[at].number);
        int next = 1;
        for (QPDFObjGen number : reached.members())
            if (madeNumbers.count(number) == 0)
                next = std::max(next, number.getObj() + 1);
        if (static_cast<long long>(next) + static_cast<long long>(made.size()) > std::numeric_limits<int>::max())
            return false;
        renumbered.lowestMade = std::numeric_limits<int>::max();
        for (size_t at : made) {
            OutputObject& object = objects[at];
            if (object.block == noText) {
                renumbered.made.emplace(object.number, next);
                renumbered.lowestMade = std::min(renumbered.lowestMade, object.number.getObj());
            } else if (object.at == 0)
                renumbered.firstOfText[object.block] = next;
            object.number = QPDFObjGen(next++, 0);
        }
        return true;
    }

    // The block of objects written as text that a reference leads to: the
    // made objects all taken at once, in order, or one in place of the
    // source's object; false when it leads to none.
    bool takeText(QPDFObjGen number)
    {
        size_t block = noText;
        auto found = inPlaceNumbers.contains(number) ? inPlace.find(number) : inPlace.end();
        if (found != inPlace.end()) {
            block = found->second;
            objects.push_back({number, QPDFObjectHandle(), 0, 0, block, 0});
        } else {
            for (size_t candidate : renumbered.madeText)
                if (output.text[candidate].first == number)
                    block = candidate;
            if (block == noText)
                return false;
            for (size_t at = 0; at < output.text[block].count; ++at) {
                made.push_back(objects.size());
                objects.push_back({QPDFObjGen(number.getObj() + static_cast<int>(at), 0), QPDFObjectHandle(), 0, 0,
                                   block, at});
            }
        }
        for (QPDFObjGen reference : output.text[block].references)
            if (reached.insert(reference))
                pendingSource.push_back(reference);
        return true;
    }


    // Whether an object made for the output took the number of a reference
    // that leads to no object of the source.
    bool isMade(QPDFObjGen number) const { return output.changed.contains(number) && stored.find(number) == nullptr; }

    // The references within an object libqpdf holds, through its direct
    // parts; false when it is a page that refers to an object made for the
    // output by a key of its own: a page is changed for the output, and so
    // read through libqpdf, only in its /Parent.
    bool followWithin(QPDFObjectHandle object)
    {
        bool page = object.isDictionaryOfType("/Page");
        std::vector<QPDFObjectHandle> parts{object};
        while (!parts.empty()) {
            QPDFObjectHandle part = parts.back();
            parts.pop_back();
            std::vector<QPDFObjectHandle> values;
            if (part.isArray()) {
                values = part.getArrayAsVector();
            } else if (part.isDictionary()) {
                for (auto& entry : part.getDictAsMap()) {
                    if (page && entry.first != "/Parent" && entry.second.isIndirect() &&
                        isMade(entry.second.getObjGen()))
                        return false;
                    values.push_back(entry.second);
                }
                page = false;
            }
            for (QPDFObjectHandle value : values) {
                if (value.isIndirect())
                    follow(value);
                else if (value.isArray() || value.isDictionary())
                    parts.push_back(value);
            }
        }
        return true;
    }

    // An object of the source's: copied as stored when it is stored whole and
    // unchanged, otherwise serialised; one that the file does not store was
    // made since it was read, unless it is null: a number with no object,
    // which stays free.
    bool take(QPDFObjGen number)
    {
        if (takeText(number))
            return true;
        const QPDFXRefEntry* entry = stored.find(number);
        if (entry == nullptr) {
            if (output.objects.getObject(number).isNull())
                return true;
            made.push_back(objects.size());
        }
        QPDFObjGen newParent = newParentOf(number);
        bool unchanged = !output.changed.contains(number);
        if (entry != nullptr && entry->getType() == 1 && (unchanged || newParent.getObj() != 0)) {
            auto offset = static_cast<unsigned long long>(entry->getOffset());
            references.clear();
            StoredSpan parent;
            const InheritedEntries* added = nullptr;
            size_t length = unchanged && output.scanned != nullptr ? output.scanned->find(number, references) : 0;
            if (!unchanged && output.pagesScanned != nullptr)
                length = output.pagesScanned->find(number, references, &parent.from, &parent.to, &added);
            if (length == 0)
                length = scanStoredObject(
                    output.stored, offset, number, references,
                    [this](QPDFObjGen reference) {
                        QPDFObjectHandle length = output.objects.getObject(reference);
                        return length.isInteger() ? length.getIntValue() : -1;
                    },
                    bytes, unchanged ? nullptr : &parent);
            if (length == 0 && unchanged)
                return false;
            if (length != 0) {
                for (QPDFObjGen reference : references)
                    // The reference would lead to the made object.
                    if (isMade(reference))
                        return false;
                if (!takesInherited(added, references))
                    return false;
                objects.push_back({number, QPDFObjectHandle(), offset, length, noText, 0, newParent, parent, added});
                if (!unchanged)
                    references.push_back(newParent);
                for (QPDFObjGen reference : references)
                    if (reached.insert(reference))
                        pendingSource.push_back(reference);
                return true;
            }
        }
        if (newParent.getObj() != 0 && output.parentsLent)
            return false;
        QPDFObjectHandle object = output.objects.getObject(number);
        objects.push_back({number, object, 0, 0});
        pendingHandles.push_back(object);
        return true;
    }

    // The objects made for the shared values that a page inherits, appended
    // to its references; false where one was not made.
    bool takesInherited(const InheritedEntries* entries, std::vector<QPDFObjGen>& pageReferences) const
    {
        for (size_t at = 0; entries != nullptr && at < entries->size(); ++at) {
            int shared = (*entries)[at].shared;
            if (shared < 0)
                continue;
            if (output.inheritedValues == nullptr ||
                static_cast<size_t>(shared) >= output.inheritedValues->size() ||
                (*output.inheritedValues)[static_cast<size_t>(shared)].getObj() == 0)
                return false;
            pageReferences.push_back((*output.inheritedValues)[static_cast<size_t>(shared)]);
        }
        return true;
    }

    // The /Parent that a changed object takes as its only change; 0 0 for none.
    QPDFObjGen newParentOf(QPDFObjGen number) const
    {
        return output.newParents != nullptr ? output.newParents->of(number) : QPDFObjGen();
    }

    const StoredOutput& output;
    ObjectNumberSet& reached;
    const StoredOffsets& stored;
    std::vector<size_t> made;   // where in `objects`, in the order met
    ObjGenMap<size_t> inPlace;  // the blocks written in place of source objects, by number
    ObjectNumberSet inPlaceNumbers;   // the same numbers, asked before `inPlace`: most objects are not there
    std::vector<QPDFObjGen> pendingSource;
    std::vector<QPDFObjectHandle> pendingHandles;
    std::vector<QPDFObjGen> references;
    std::string bytes;
};

}  // namespace

bool writeStoredObjects(const StoredOutput& output, StoredBytesSink& sink, const AcceptReached& accept)
{
    if (output.version.getExtensionLevel() != 0)
        return false;
    ObjectNumberSet reached(output.offsets);
    OutputWalk walk(output, reached);
    if (!walk.walk() || !accept([&reached](QPDFObjGen object) { return reached.contains(object); }))
        return false;
    CountingSink out(sink);
    out.write(versionHeader(output.version));
    CrossReference xref;
    xref.holdFor(walk.objects.size());
    std::string bytes;
    std::function<void(int)> advanced = followSave(output.path);
    int percent = 0;
    const std::vector<OutputObject>& objects = walk.objects;
    NumberInOutput numberOf = [&walk](QPDFObjGen number) { return walk.renumbered.of(number); };
    for (size_t done = 0; done < objects.size(); ++done) {
        const OutputObject& object = objects[done];
        if (advanced && static_cast<int>(done * 100 / objects.size()) != percent)
            advanced(percent = static_cast<int>(done * 100 / objects.size()));
        xref.note(object.number, out.position());
        if (object.block != noText || object.object.isInitialized()) {
            std::string text = headerOf(object.number);
            if (object.block != noText)
                output.text[object.block].write(object.at, walk.renumbered.firstOfText[object.block], numberOf, text);
            else
                serialise(object.object, true, walk.renumbered, text);
            out.write(text + "\nendobj\n");
        } else if (object.newParent.getObj() != 0) {
            out.copy(output.stored, object.offset, object.parent.from, bytes);
            std::string parent;
            appendReference(parent, "", walk.renumbered.of(object.newParent));
            out.write(" " + parent);
            if (object.added != nullptr)
                out.write(inheritedText(*object.added, *output.inheritedValues, walk.renumbered));
            out.copy(output.stored, object.offset + object.parent.to, object.length - object.parent.to, bytes);
            out.write("\n", 1);
        } else {
            out.copy(output.stored, object.offset, object.length, bytes);
            out.write("\n", 1);
        }
    }
    writeCrossReference(out, xref, output, walk.renumbered);
    return true;
}

StoredObjectMaker storedObjectMaker(QPDF& source, const StoredOffsets& offsets)
{
    // Above the numbers of the source's objects where there is room, which a
    // file numbering its objects from 1 up always leaves; else in the first
    // run of free numbers long enough.
    int first = -1;
    int room = 0;
    for (int want : {1 << 24, 1 << 16, 1 << 8})
        for (int from : {1 << 30, 1})
            if (first < 0 && (first = offsets.freeRun(from, want)) >= 0)
                room = want;
    if (first < 0)
        throw std::range_error("the source leaves no numbers free for the objects an output makes");
    auto next = std::make_shared<int>(first);
    int end = first + room;
    // The first of `count` numbers in a row from `next` on that libqpdf holds
    // no object under either: it makes some itself (the boxes it pushes into
    // pages), past every number it has met, and the file does not list them.
    auto take = [&source, next, end](size_t count) {
        for (int at = *next; at < end;) {
            size_t free = 0;
            while (free < count && at + static_cast<long long>(free) < end &&
                   source.getObject(QPDFObjGen(at + static_cast<int>(free), 0)).isNull())
                ++free;
            if (free == count) {
                *next = at + static_cast<int>(count);
                return at;
            }
            at += static_cast<int>(free) + 1;
        }
        throw std::range_error("the source leaves too few numbers free for the objects an output makes");
    };
    MakeIndirect make = [&source, take](QPDFObjectHandle direct) {
        QPDFObjGen number(take(1), 0);
        source.replaceObject(number, direct);
        return source.getObject(number);
    };
    // The first number holds a stand-in that the reference leads to (libqpdf
    // takes a reference to a null for no value); the others stay free in the source.
    ReserveText reserve = [&source, take](size_t count) {
        QPDFObjGen number(take(std::max<size_t>(count, 1)), 0);
        source.replaceObject(number, QPDFObjectHandle::newDictionary());
        return source.getObject(number);
    };
    return {make, reserve};
}
