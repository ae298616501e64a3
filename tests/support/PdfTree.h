// Building blocks of page trees and outlines, shared by the test fixtures and
// the benchmark's generator.
#pragma once

#include <qpdf/QPDF.hh>

#include <vector>

// A Pages node over the kids, claiming count pages, made the kids' parent.
inline QPDFObjectHandle makePagesNode(QPDF& pdf, const std::vector<QPDFObjectHandle>& kids, int count)
{
    QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
    node.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    for (QPDFObjectHandle kid : kids)
        kid.replaceKey("/Parent", node);
    return node;
}

// Links the outline item in as the parent's last child.
inline void appendOutlineChild(QPDFObjectHandle parent, QPDFObjectHandle item)
{
    item.replaceKey("/Parent", parent);
    QPDFObjectHandle last = parent.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
}
