// Linking an outline item in under its parent, as its last child: siblings
// arrive in outline order, so each item goes last.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

inline void appendOutlineChild(QPDFObjectHandle parent, QPDFObjectHandle item)
{
    QPDFObjectHandle last = parent.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
    item.replaceKey("/Parent", parent);
}
