// Dictionaries of a source read from its stored bytes where they serve:
// libqpdf's reading of an object costs many times more, and a long outline or
// structure tree has an object or two per page. An object stored in any other
// form is read by libqpdf.
#pragma once

#include "QpdfDocument.h"
#include "StoredBytes.h"

#include <qpdf/QPDFXRefEntry.hh>

#include <map>
#include <string>

class StoredDictionaryReader {
public:
    // `asStored`: the document still holds the objects to be read as the
    // source stores them.
    StoredDictionaryReader(QpdfDocument& doc, bool asStored);

    // The dictionary `object` is, as a direct one whose references lead to the
    // document's objects; `object` itself when it is direct or not so stored.
    QPDFObjectHandle read(QPDFObjectHandle object);

private:
    QpdfDocument& doc;
    StoredBytes stored{0, nullptr};
    std::map<QPDFObjGen, QPDFXRefEntry> offsets;   // empty: libqpdf reads every object
    std::string buffer;
};
