// Reading one object as the source stores it without libqpdf's parser: where
// it ends and which objects it refers to. Stream data is skipped by the
// stream's /Length and never read.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Where, from the start of a stored object, a value lies.
struct StoredSpan {
    size_t from = 0;
    size_t to = 0;
};

// The length of the object stored at `offset` through its "endobj", which
// must begin with a header naming `number` and, for a stream, hold exactly
// its /Length of data before "endstream"; 0 when it is not so. Appends the
// references it holds to `references`. `lengthOf` gives the value of a
// /Length that is a reference, -1 for none. `buffer` is scratch space for
// the bytes read, kept from one call to the next. With `parent`, the object
// must be a dictionary whose /Parent is a reference, once: `parent` tells
// where that reference lies, the white space before it with it, and it is
// left out of `references`.
size_t scanStoredObject(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                        std::vector<QPDFObjGen>& references, const std::function<long long(QPDFObjGen)>& lengthOf,
                        std::string& buffer, StoredSpan* parent = nullptr);
