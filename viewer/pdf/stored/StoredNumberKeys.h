// The keys of a number tree read from the source's stored bytes: a parent
// tree has an entry per page, and libqpdf's reading of it costs many times
// more than finding its keys, which is all the index wants of it.
#pragma once

#include "viewer/pdf/source/StoredBytes.h"

#include <qpdf/QPDFObjGen.hh>

#include <string>
#include <vector>

// The keys of the number tree stored at `offset` under a header naming
// `number`, when it is a dictionary of /Nums alone whose values are
// references, nulls, or arrays of them; false otherwise, when libqpdf reads
// it. `buffer` is scratch space.
bool readStoredNumberKeys(const StoredBytes& stored, unsigned long long offset, QPDFObjGen number,
                          std::vector<long long>& keys, std::string& buffer);
