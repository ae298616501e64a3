// The objects of a source whose only change for an output is their /Parent,
// all to the output's page tree: the pages, which the stored-bytes writer
// copies as stored with that reference put in. By number, as the objects an
// output changes are: it has one page a page, and a hash set of them missed
// the processor's caches at nearly every look (ObjectNumberSet.h).
#pragma once

#include "viewer/pdf/document/ObjectNumberSet.h"

class NewParents {
public:
    explicit NewParents(const StoredOffsets& offsets) : onlyParent(offsets) {}

    // `object`'s /Parent is now `parent`: its only change, unless another
    // key changed too.
    void set(QPDFObjGen object, QPDFObjGen parent)
    {
        onlyParent.insert(object);
        // Parents that differ are left to libqpdf's serialising.
        mixed = mixed || (to.getObj() != 0 && to != parent);
        to = parent;
    }
    // A key of `object` other than /Parent changed.
    void otherChange(QPDFObjGen object)
    {
        if (onlyParent.contains(object))
            changedOtherwise.insert(object);
    }

    // The /Parent `object` takes as its only change; 0 0 for none.
    QPDFObjGen of(QPDFObjGen object) const
    {
        bool only = !mixed && onlyParent.contains(object) &&
                    (changedOtherwise.empty() || changedOtherwise.count(object) == 0);
        return only ? to : QPDFObjGen();
    }

private:
    ObjectNumberSet onlyParent;
    ObjGenSet changedOtherwise;
    QPDFObjGen to;
    bool mixed = false;
};
