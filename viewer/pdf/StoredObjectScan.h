// Reading one object as the source stores it without libqpdf's parser: where
// it ends and which objects it refers to, or the value of a plain
// dictionary. Stream data is skipped by the stream's /Length and never read.
#pragma once

#include "StoredBytes.h"

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// White space between tokens as libqpdf reads it: the PDF's six characters
// and the vertical tab, so that no reference libqpdf sees is missed.
inline bool isStoredWhite(int c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == '\0';
}

// The length of the object stored at `offset` through its "endobj", which
// must begin with a header naming `number` and, for a stream, hold exactly
// its /Length of data before "endstream"; 0 when it is not so. Appends the
// references it holds to `references`. `lengthOf` gives the value of a
// /Length that is a reference, -1 for none. `buffer` is scratch space for
// the bytes read, kept from one call to the next.
size_t scanStoredObject(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                        std::vector<QPDFObjGen>& references, const std::function<long long(QPDFObjGen)>& lengthOf,
                        std::string& buffer);

// A value of a plain dictionary as stored, read without making libqpdf's.
struct StoredValue {
    enum Kind { Null, Boolean, Integer, Real, Name, String, Reference, Array };
    Kind kind = Null;
    long long integer = 0;    // an integer's value; a boolean's, 0 or 1
    QPDFObjGen target;        // a reference's
    std::string text;         // a name with its slash, a string's bytes, a real as written
    std::vector<StoredValue> items;   // an array's
};

// A plain dictionary's keys and values, in stored order, nulls among them.
using StoredEntries = std::vector<std::pair<std::string, StoredValue>>;

// The entries of the dictionary stored at `offset` under a header naming
// `number`, read as libqpdf would read them; false when it is not so stored,
// as for readStoredDictionary. `entries` keeps its storage from one call to
// the next.
bool readStoredEntries(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                       StoredEntries& entries, std::string& buffer);

// The dictionary stored at `offset` under a header naming `number`, read as
// libqpdf would read it, as a direct dictionary whose references lead to
// `objects`'s objects; uninitialised when it is not so, or when it holds
// anything but names, numbers, strings, booleans, nulls, references and
// arrays of them, or a key twice: libqpdf reads those. Entries whose value
// is null are left out, as absent keys read the same.
QPDFObjectHandle readStoredDictionary(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                                      QPDF& objects, std::string& buffer);
