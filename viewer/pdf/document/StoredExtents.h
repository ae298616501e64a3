// Objects of a source already read from its stored bytes before a write:
// where each ends, which objects it refers to and, for a page, where its
// /Parent lies, so that the stored-bytes writer need not scan them again; and what the writes that change one in
// place keep of it, so that it is read once, not for every output.
#pragma once

#include "viewer/pdf/document/PageRecord.h"
#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/StoredOffsets.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// What a write keeps of an object it changes in place, as text, and the
// objects that text refers to.
struct KeptText {
    std::string text;
    std::vector<QPDFObjGen> references;
};

class StoredExtents {
public:
    // Objects numbered below `bound` in generation 0 are found by their
    // number's place, the others through a hash map (denseNumberBound): the
    // writer asks for every object it takes, and at a hundred thousand
    // elements a hash map missed the processor's caches at nearly each look.
    void findBelow(size_t bound) { slots.assign(bound, 0); }

    // `object`, stored at its offset, ends `length` bytes on, through its
    // "endobj", and refers to `refersTo`; for a page, beside the reference of
    // its /Parent, which lies from `parentFrom` to `parentTo` (the white space
    // before it with it).
    // `added`, where not null: what a page takes from the nodes above it, to
    // be written after its /Parent.
    void note(QPDFObjGen object, size_t length, const std::vector<QPDFObjGen>& refersTo, size_t parentFrom = 0,
              size_t parentTo = 0, const InheritedEntries* added = nullptr)
    {
        // Past that many only the writer's own scan serves.
        if (extents.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
            return;
        std::uint32_t& slot = dense(object) ? slots[static_cast<size_t>(object.getObj())] : others[object];
        if (slot != 0)
            return;
        extents.push_back({length, references.size(), refersTo.size(), parentFrom, parentTo, added});
        slot = static_cast<std::uint32_t>(extents.size());
        references.insert(references.end(), refersTo.begin(), refersTo.end());
    }

    // The length `object` was noted with, its references appended to
    // `refersTo`, and where its /Parent lies; 0 when it was not noted.
    size_t find(QPDFObjGen object, std::vector<QPDFObjGen>& refersTo, size_t* parentFrom = nullptr,
                size_t* parentTo = nullptr, const InheritedEntries** added = nullptr) const
    {
        const Extent* extent = extentOf(object);
        if (extent == nullptr)
            return 0;
        if (parentFrom != nullptr) {
            *parentFrom = extent->parentFrom;
            *parentTo = extent->parentTo;
            *added = extent->added;
        }
        refersTo.insert(refersTo.end(), references.begin() + static_cast<std::ptrdiff_t>(extent->first),
                        references.begin() + static_cast<std::ptrdiff_t>(extent->first + extent->count));
        return extent->length;
    }

    // What a page takes from the nodes above it, as noted; null for none.
    const InheritedEntries* addedOf(QPDFObjGen object) const
    {
        const Extent* extent = extentOf(object);
        return extent != nullptr ? extent->added : nullptr;
    }

    // The length `object` was noted with; 0 when it was not noted.
    size_t lengthOf(QPDFObjGen object) const
    {
        const Extent* extent = extentOf(object);
        return extent != nullptr ? extent->length : 0;
    }

    // What was noted as kept of `object`; null when nothing was.
    const KeptText* keptOf(QPDFObjGen object) const
    {
        auto found = kept.find(object);
        return found != kept.end() ? &found->second : nullptr;
    }
    const KeptText& noteKept(QPDFObjGen object, KeptText text)
    {
        return kept.emplace(object, std::move(text)).first->second;
    }

private:
    struct Extent {
        size_t length;
        size_t first;   // in `references`
        size_t count;
        size_t parentFrom;
        size_t parentTo;
        const InheritedEntries* added;
    };

    bool dense(QPDFObjGen object) const { return isNumberedBelow(object, slots.size()); }

    const Extent* extentOf(QPDFObjGen object) const
    {
        std::uint32_t slot = 0;
        if (dense(object)) {
            slot = slots[static_cast<size_t>(object.getObj())];
        } else {
            auto found = others.find(object);
            slot = found != others.end() ? found->second : 0;
        }
        return slot != 0 ? &extents[slot - 1] : nullptr;
    }

    std::vector<Extent> extents;
    std::vector<std::uint32_t> slots;   // by number: 1 + the place in `extents`; 0 for none
    ObjGenMap<std::uint32_t> others;
    std::vector<QPDFObjGen> references;
    ObjGenMap<KeptText> kept;
};
