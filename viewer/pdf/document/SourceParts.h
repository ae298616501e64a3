// What an output carries over from the document its pages came from, beyond
// the pages themselves: the output and the ways to copy, make and set its
// objects that every part uses. Each part is worked out from which source
// pages the output holds and in which order, and is set anew on every save.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/TextObjects.h"

#include <functional>
#include <string>
#include <vector>

struct SourceParts {
    QpdfDocument& source;
    const std::vector<ASInt32>& sourcePages;   // zero-based, in the output's order
    QPDFObjectHandle catalog;                   // the output's, which the parts go into
    QPDFObjectHandle trailer;                   // the output's, for its document information
    // The output's own copy of a source object: the one already made, or a new one.
    std::function<QPDFObjectHandle(QPDFObjectHandle)> copy;
    // A direct object made an indirect one of the output's.
    std::function<QPDFObjectHandle(QPDFObjectHandle)> make;
    // Sets a key of an object that `copy` gave.
    std::function<void(QPDFObjectHandle, const std::string&, QPDFObjectHandle)> set;
    // The output is written from the source's own objects: `copy` gives its
    // object back, and what `set` changes is undone once the output is
    // written. A source object then serves the output as it stands wherever
    // all that it leads to is the output's.
    bool sharesObjects = false;
    // Where the output's writer writes made objects as text (TextObjects.h):
    // reserves their numbers, and `text` takes their blocks. Empty otherwise.
    ReserveText reserve;
    std::vector<TextObjects>* text = nullptr;
};
