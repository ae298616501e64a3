// Writing an output from the source's stored bytes. The output keeps the
// source's object numbers, so every object it takes unchanged is copied as
// the source stores it, its references still right; only the objects made or
// changed for the output are serialised, by libqpdf. The numbers it does not
// use are free entries of a compressed cross-reference stream.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/StoredOffsets.h"
#include "viewer/pdf/document/TextObjects.h"
#include "viewer/pdf/outline/OutlineMerge.h"
#include "viewer/pdf/source/StoredBytes.h"
#include "viewer/pdf/write/NewParents.h"
#include "viewer/pdf/document/StoredExtents.h"

#include <qpdf/PDFVersion.hh>
#include <qpdf/Pipeline.hh>

#include <functional>
#include <string>
#include <vector>

struct StoredOutput {
    QPDF& objects;               // the source, its trailer leading to the output's catalog
    const ObjectNumberSet& changed;   // the objects made or changed for the output
    const StoredBytes& stored;   // the bytes `objects` was read from
    const StoredOffsets& offsets;   // where they hold each object (storedOffsetsOf)
    PDFVersion version;          // at least; a cross-reference stream needs 1.5
    const char* path;            // the file written, for whoever follows the save
    const std::string& firstId;  // the two parts of the output's /ID
    const std::string& ownId;
    const std::vector<TextObjects>& text;   // made objects written as text, reached through `objects`
    const StoredExtents* scanned = nullptr;   // objects whose stored bytes were scanned already
    // Changed objects whose only change is their /Parent, to the new one:
    // copied as stored, that reference put in place (OutputFromSource.h).
    const NewParents* newParents = nullptr;
    // Those objects still hold their source /Parent in `objects`: written
    // otherwise than as stored, they would be wrong, and the output is
    // turned down.
    bool parentsLent = false;
    const StoredExtents* pagesScanned = nullptr;   // pages whose stored bytes were scanned already
    // The objects made for the values pages inherit and share (OutputFromSource.h).
    const std::vector<QPDFObjGen>* inheritedValues = nullptr;
};

// Where the output goes: a pipeline, and, where it is a file, a way to copy
// stored bytes to it in the kernel.
class StoredBytesSink : public Pipeline {
public:
    using Pipeline::Pipeline;
    // Writes up to `length` bytes of `stored` from `offset` after all written
    // before, without passing them through memory; gives how many it wrote,
    // fewer (0 among them) where it cannot, for the writer to write the rest.
    virtual size_t copyStored(const StoredBytes& stored, unsigned long long offset, size_t length) = 0;
};

// Whether the output of the source objects reached, as `reached` tells
// them, may be written.
using AcceptReached = std::function<bool(const std::function<bool(QPDFObjGen)>& reached)>;

// Writes the objects reachable from the trailer's /Root and /Info, found
// through dictionaries and arrays alone (stream data is never read to decide):
// those the source stores whole and unchanged by scanning their stored bytes,
// the others (the changed and made ones and those in object streams) through
// libqpdf, and those of `text` by their own writers. The objects made get numbers that follow every number the others
// hold or refer to. Gives false, before a byte is written, when `accept`
// turns down the source objects reached or the output is not one that this
// writer can write: an object is not where the cross-reference data puts it
// or does not end as an object ends, an object to serialise is a stream, the
// version needs an extension level declared, or libqpdf warned while reading
// the objects.
bool writeStoredObjects(const StoredOutput& output, StoredBytesSink& sink, const AcceptReached& accept);

// Makes the output's new objects in the source under numbers that its
// cross-reference data (`offsets`) gives no object, far above those of its
// objects wherever that leaves room, without libqpdf's own numbering, which
// resolves every object of the source first and fails past the highest
// number a file may use; and reserves numbers there for those written as
// text. The writers give them numbers of the output's; the stored-bytes
// writer turns down an output whose source objects refer to one of those
// numbers, which leads to no object of the source. Each output's objects
// take the same numbers again.
struct StoredObjectMaker {
    MakeIndirect make;
    ReserveText reserve;
};
StoredObjectMaker storedObjectMaker(QPDF& source, const StoredOffsets& offsets);
