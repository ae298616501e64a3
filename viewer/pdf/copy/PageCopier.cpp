/*
 * Copies objects from a source document into a target, keeping shared and circular references as
 * they are. CopiedSource::copies maps each source number to its copy, and later calls with the
 * same CopiedSource reuse it. An indirect container is first made empty and queued, then filled
 * from the queue, while direct values are copied on the spot by recursion. Both public copy
 * functions empty the queue before they return, so what they give is complete except for stream
 * data, which is fetched on writing.
 */
#include "viewer/pdf/copy/PageCopier.h"

#include "viewer/pdf/document/QpdfPages.h"

#include <stdexcept>

namespace {

// Gives a copied stream its data: the source stream's, as stored.
class SourceStream : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit SourceStream(QPDFObjectHandle source) : source(source) {}

    // Runs when the target is written, so the source document must still be open then. Nothing is
    // decoded: the bytes have to match the /Filter and /DecodeParms copied with the dictionary.
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        bool filtered = false;
        if (!source.pipeStreamData(pipeline, &filtered, 0, qpdf_dl_none))
            throw std::runtime_error("a copied stream cannot be read from its source");
    }

private:
    QPDFObjectHandle source;
};

// A container whose copy exists but is still empty. The handle shares its object with the one in
// `copies`, so filling it here fills it for every reference.
struct PendingCopy {
    QPDFObjectHandle source;
    QPDFObjectHandle copy;
};

// A scalar of the target's own with the object's value.
QPDFObjectHandle copyScalar(QPDFObjectHandle object)
{
    QPDFObjectHandle copy = object;
    // Gives this handle a value of its own; the source's object stays as it was.
    copy.makeDirect();
    return copy;
}

QPDFObjectHandle copyDirect(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle object,
                            std::vector<PendingCopy>& pending);

// The copy of an indirect object: an empty one of its kind the first time,
// filled later from `pending`, so that references may go round in circles.
QPDFObjectHandle copyIndirect(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle object,
                              std::vector<PendingCopy>& pending)
{
    // A second reference to 12 0 gets the copy made for the first. A page copied earlier is found
    // here too, so a reference to it leads to its copy.
    auto [slot, first] = from.copies.try_emplace(object.getObjGen());
    if (!first)
        return slot->second;
    if (object.isNull() || isPageTreeNode(object)) {
        // The empty slot must go: copyPageObject would otherwise take it for a finished copy when
        // that page's turn comes.
        from.copies.erase(slot);
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle& copy = slot->second;
    if (object.isStream())
        copy = target.qpdf.newStream();
    else if (object.isDictionary())
        copy = target.qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    else if (object.isArray())
        copy = target.qpdf.makeIndirectObject(QPDFObjectHandle::newArray());
    else
        copy = target.qpdf.makeIndirectObject(copyScalar(object));
    if (object.isStream() || object.isDictionary() || object.isArray())
        pending.push_back({object, copy});
    return copy;
}

void copyEntries(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle source, QPDFObjectHandle copy,
                 std::vector<PendingCopy>& pending)
{
    for (const auto& [key, value] : source.getDictAsMap())
        copy.replaceKey(key, copyDirect(target, from, value, pending));
}

QPDFObjectHandle copyDirect(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle object,
                            std::vector<PendingCopy>& pending)
{
    if (object.isIndirect())
        return copyIndirect(target, from, object, pending);
    if (object.isDictionary()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        copyEntries(target, from, object, copy, pending);
        return copy;
    }
    if (object.isArray()) {
        std::vector<QPDFObjectHandle> items;
        // A page reference that becomes null still holds its place, so the items after it do not
        // shift.
        for (QPDFObjectHandle item : object.aitems())
            items.push_back(copyDirect(target, from, item, pending));
        return QPDFObjectHandle::newArray(items);
    }
    return copyScalar(object);
}

void fillStream(CopiedSource& from, QPDFObjectHandle source, QPDFObjectHandle copy, QpdfDocument& target,
                std::vector<PendingCopy>& pending)
{
    // The handle shares the stream's own dictionary, so keys set on it land in the copy.
    QPDFObjectHandle dict = copy.getDict();
    for (const auto& [key, value] : source.getDict().getDictAsMap())
        if (key != "/Length")   // the writer sets it from the data
            dict.replaceKey(key, copyDirect(target, from, value, pending));
    // Uninitialised filter and parameters keep those just copied.
    copy.replaceStreamData(std::make_shared<SourceStream>(source), QPDFObjectHandle(), QPDFObjectHandle());
}

void fillPending(QpdfDocument& target, CopiedSource& from, std::vector<PendingCopy>& pending)
{
    while (!pending.empty()) {
        // Taken out by value before it is filled, because filling may add to `pending` and move
        // its elements. The loop ends because an object is queued only when its copy is first
        // made.
        PendingCopy next = pending.back();
        pending.pop_back();
        if (next.source.isStream()) {
            fillStream(from, next.source, next.copy, target, pending);
        } else if (next.source.isDictionary()) {
            copyEntries(target, from, next.source, next.copy, pending);
        } else {
            for (QPDFObjectHandle item : next.source.aitems())
                next.copy.appendItem(copyDirect(target, from, item, pending));
        }
    }
}

}  // namespace

QPDFObjectHandle copyPageObject(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle page)
{
    auto [slot, first] = from.copies.try_emplace(page.getObjGen());
    if (!first)
        return slot->second;
    QPDFObjectHandle copy = target.qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    // Set before any entry is copied, so that something on the page that refers back to it finds
    // this copy and not an empty slot.
    slot->second = copy;
    std::vector<PendingCopy> pending;
    // /Parent would lead into the source's page tree; the target's is set when the page is added
    // there. The caller copies /Annots afterwards through copyObject.
    for (const auto& [key, value] : page.getDictAsMap())
        if (key != "/Parent" && key != "/Annots")
            copy.replaceKey(key, copyDirect(target, from, value, pending));
    fillPending(target, from, pending);
    return copy;
}

QPDFObjectHandle copyObject(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle object)
{
    std::vector<PendingCopy> pending;
    QPDFObjectHandle copy = copyDirect(target, from, object, pending);
    fillPending(target, from, pending);
    return copy;
}

QPDFObjectHandle copyOfPage(const CopiedSource& from, QPDFObjGen page)
{
    auto found = from.copies.find(page);
    QPDFObjectHandle copy = found != from.copies.end() ? found->second : QPDFObjectHandle::newNull();
    // The map also holds fonts, streams and other objects, so a number found there counts only
    // when its copy is a page.
    return copy.isDictionaryOfType("/Page") ? copy : QPDFObjectHandle::newNull();
}
