// A page as the page tree read from the stored bytes gives it: what the
// viewer asks of every page, held without libqpdf's value of the page, which
// costs some kilobytes a page to make and keep.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <deque>
#include <memory>
#include <string>

#include <vector>

class StoredExtents;

// What a page takes from the nodes above it, as libqpdf pushes it into each
// page that lacks it: each key with its value, written as stored where that
// is a reference or a single value, otherwise as an object the pages share
// (libqpdf makes such a value an object of its own).
struct InheritedEntry {
    const char* key;
    std::string text;   // the value as stored; empty where shared
    int shared = -1;    // the shared value (StoredPages::sharedValues) where not -1
};
using InheritedEntries = std::vector<InheritedEntry>;

struct SharedValue {
    std::string text;
    std::vector<QPDFObjGen> references;
};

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
    // The document's libqpdf, which makes a page's object only when one is
    // asked for: an object a page costs a hundred bytes or two, made or not.
    QPDF* objects = nullptr;
    // Each page's extent, references and /Parent as the same reading found
    // them, for the writer, which writes each page as stored.
    std::shared_ptr<StoredExtents> scanned;
    // Some node holds what pages inherit, which the records say and the
    // stored-bytes writer puts into the pages it writes as stored; libqpdf's
    // objects of them lack it until it is pushed into them
    // (pushInheritedToPages).
    bool inherits = false;
    std::deque<InheritedEntries> inheritedEntries;   // `scanned` points into it; never moved
    std::vector<SharedValue> sharedValues;
};
