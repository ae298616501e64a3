// A set of object numbers for the walks over a whole source: a bit for each
// number of generation 0 below a bound (a source's file holds nearly all of
// its objects so, numbered from 1 up), a hash set for the others. A hash set
// of a hundred thousand numbers costs a miss of the processor's caches at
// nearly every look; a bit seldom does.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/StoredOffsets.h"

#include <cstddef>
#include <vector>

class ObjectNumberSet {
public:
    // Bits for the numbers below the bound of the file's own table.
    explicit ObjectNumberSet(const StoredOffsets& offsets) : bits(offsets.numberBound()) {}

    // True when `number` was not in the set.
    bool insert(QPDFObjGen number)
    {
        if (dense(number)) {
            auto bit = bits[static_cast<size_t>(number.getObj())];
            if (bit)
                return false;
            bit = true;
        } else if (!others.insert(number).second) {
            return false;
        }
        inOrder.push_back(number);
        return true;
    }

    bool contains(QPDFObjGen number) const
    {
        return dense(number) ? bits[static_cast<size_t>(number.getObj())] : others.count(number) > 0;
    }

    // Every number in the set, in the order inserted.
    const std::vector<QPDFObjGen>& members() const { return inOrder; }

private:
    bool dense(QPDFObjGen number) const { return isNumberedBelow(number, bits.size()); }

    std::vector<bool> bits;
    ObjGenSet others;
    std::vector<QPDFObjGen> inOrder;
};
