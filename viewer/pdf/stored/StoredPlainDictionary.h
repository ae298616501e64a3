// A dictionary of the source read from its stored bytes into plain values,
// without making a libqpdf value for each: a structure tree has an element
// or two per page, and making libqpdf's values for an element costs several
// times more than reading it.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PlainValue {
    enum Kind { null, boolean, integer, real, name, string, reference, array } kind = null;
    long long number = 0;     // integer; boolean: 1 for true
    QPDFObjGen object;        // reference
    // name and real: as stored (no # escapes), into the dictionary's bytes;
    // string: its bytes, escapes and hex digits read, into its strings
    std::string_view text;
    size_t first = 0;         // array: its items in PlainDictionary::items
    size_t count = 0;
};

struct PlainDictionary {
    std::string bytes;     // what was read of the object, which names and reals point into
    std::string strings;   // the strings' bytes, as long as `bytes` at the most: never moved
    std::vector<std::pair<std::string_view, PlainValue>> entries;   // in stored order, nulls left out
    std::vector<PlainValue> items;                                  // of the arrays
    unsigned long long offset = 0;   // where it is stored
    size_t length = 0;               // of the object as stored, through its "endobj"

    // The dictionary as libqpdf reads it, direct, its references leading to
    // `objects`'s objects.
    QPDFObjectHandle toHandle(QPDF& objects) const;

    std::vector<QPDFObjGen> references;   // those it holds, in the order they are stored
};

// The dictionary stored at `offset` under a header naming `number`, when it
// holds only names (without # escapes), numbers, strings, booleans, nulls,
// references and arrays of them, each key once; false otherwise, when
// libqpdf reads it (a string with a bare carriage return among them, which
// libqpdf reads as a line feed).
// Entries whose value is null are left out, as absent keys read the same.
// `length`, when known, is the object's length as stored.
bool readStoredPlainDictionary(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                               PlainDictionary& out, size_t length = 0);
