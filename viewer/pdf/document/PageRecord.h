// A page as the page tree read from the stored bytes gives it: what the
// viewer asks of every page, held without libqpdf's value of the page, which
// costs some kilobytes a page to make and keep.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

#include <vector>

class StoredExtents;

struct PageRecord {
    enum class Number : unsigned char { none, integer, other };

    QPDFObjGen object;
    double mediaBox[4] = {0, 0, 0, 0};   // its own or inherited, as stored: valid where `boxRead`
    double userUnit = 1;                 // its own /UserUnit as stored; 1 for none
    bool boxRead = false;                // false: no /MediaBox up the tree, or not four numbers
    bool annotated = false;              // holds /Annots: only then are its annotations looked at
    Number structParentsKind = Number::none;   // its /StructParents, tagged documents' key of every page
    long long structParents = 0;               // where an integer
};

// A document's pages where its page tree was read from the stored bytes.
struct StoredPages {
    std::vector<PageRecord> records;
    // The same pages as libqpdf's objects, for whatever reads them through
    // libqpdf: made, never read here.
    std::vector<QPDFObjectHandle> handles;
    // Each page's extent, references and /Parent as the same reading found
    // them, for the writer, which writes each page as stored.
    std::shared_ptr<StoredExtents> scanned;
};
