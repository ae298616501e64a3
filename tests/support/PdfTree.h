// Building blocks of page trees and outlines, shared by the test fixtures and
// the benchmark's generator.
#pragma once

#include "viewer/pdf/outline/OutlineChild.h"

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
