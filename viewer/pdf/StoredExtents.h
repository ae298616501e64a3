// Objects of a source already read from its stored bytes before a write:
// where each ends and which objects it refers to, so that the stored-bytes
// writer need not scan them again; and what the writes that change one in
// place keep of it, so that it is read once, not for every output.
#pragma once

#include "QpdfDocument.h"

#include <cstddef>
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
    // `object`, stored at its offset, ends `length` bytes on, through its
    // "endobj", and refers to `refersTo`.
    void note(QPDFObjGen object, size_t length, const std::vector<QPDFObjGen>& refersTo)
    {
        if (extents.emplace(object, Extent{length, references.size(), refersTo.size()}).second)
            references.insert(references.end(), refersTo.begin(), refersTo.end());
    }

    // The length `object` was noted with, its references appended to
    // `refersTo`; 0 when it was not noted.
    size_t find(QPDFObjGen object, std::vector<QPDFObjGen>& refersTo) const
    {
        auto found = extents.find(object);
        if (found == extents.end())
            return 0;
        const Extent& extent = found->second;
        refersTo.insert(refersTo.end(), references.begin() + static_cast<std::ptrdiff_t>(extent.first),
                        references.begin() + static_cast<std::ptrdiff_t>(extent.first + extent.count));
        return extent.length;
    }

    // The length `object` was noted with; 0 when it was not noted.
    size_t lengthOf(QPDFObjGen object) const
    {
        auto found = extents.find(object);
        return found != extents.end() ? found->second.length : 0;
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
    };
    ObjGenMap<Extent> extents;
    std::vector<QPDFObjGen> references;
    ObjGenMap<KeptText> kept;
};
