// Where a source's file stores each object, as libqpdf read its
// cross-reference data, found by the object's number's place: the writer asks
// for every object each output takes, and the structure index for every
// element, and a search of libqpdf's ordered table of hundreds of thousands
// of objects missed the processor's caches at nearly every step.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <vector>

// Whether a table by number of `bound` places holds `number`: tables by
// number hold generation 0 only, the others lying beside them.
inline bool isNumberedBelow(QPDFObjGen number, size_t bound)
{
    return number.getGen() == 0 && number.getObj() >= 0 && static_cast<size_t>(number.getObj()) < bound;
}

class StoredOffsets {
public:
    explicit StoredOffsets(const std::map<QPDFObjGen, QPDFXRefEntry>& table)
    {
        // A table by number only where the numbers are dense, counted by
        // the objects the file has: at a quarter of the numbers used, a place
        // for every number costs what a node of libqpdf's table does for each
        // object, here and in the tables sized by numberBound. A file may
        // number an object in the billions.
        if (!table.empty()) {
            auto highest = static_cast<size_t>(std::max(table.rbegin()->first.getObj(), 0));
            if (highest < 4 * table.size() + 4096)
                byNumber.resize(highest + 1);
        }
        for (const auto& [number, entry] : table) {
            if (dense(number) && entry.getType() != 0)
                byNumber[static_cast<size_t>(number.getObj())] = entry;
            else
                others.emplace(number, entry);
        }
    }

    // The file's entry for `object`; null when it has none.
    const QPDFXRefEntry* find(QPDFObjGen object) const
    {
        if (dense(object) && byNumber[static_cast<size_t>(object.getObj())].getType() != 0)
            return &byNumber[static_cast<size_t>(object.getObj())];
        auto found = others.find(object);
        return found != others.end() ? &found->second : nullptr;
    }

    // The numbers below which other tables by number serve too: 0 when they
    // are too sparse for one.
    size_t numberBound() const { return byNumber.size(); }

    // The first of `count` numbers in a row, from `from` on, for which the
    // file has no entry; -1 when no such run ends below the highest number.
    int freeRun(int from, int count) const
    {
        long long start = from;
        auto holds = [&](long long number) {
            if (number - start >= count)
                return false;
            if (number >= start)
                start = number + 1;
            return true;
        };
        for (size_t number = static_cast<size_t>(std::max(from, 0)); number < byNumber.size(); ++number)
            if (byNumber[number].getType() != 0 && !holds(static_cast<long long>(number)))
                return static_cast<int>(start);
        for (const auto& entry : others)
            if (!holds(entry.first.getObj()))
                return static_cast<int>(start);
        return start + count <= std::numeric_limits<int>::max() ? static_cast<int>(start) : -1;
    }

private:
    bool dense(QPDFObjGen number) const { return isNumberedBelow(number, byNumber.size()); }

    std::vector<QPDFXRefEntry> byNumber;   // generation 0; free (type 0) where the file has no entry
    std::map<QPDFObjGen, QPDFXRefEntry> others;
};
