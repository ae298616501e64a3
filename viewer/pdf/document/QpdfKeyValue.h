// Reading a dictionary's keys cheaply over long outlines and structure trees.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

// The value of a dictionary's key, or null. Asked first: a key that is not
// there costs libqpdf a null with a description made for it, which adds up
// over a tree's elements.
inline QPDFObjectHandle valueOf(QPDFObjectHandle dictionary, const std::string& key)
{
    return dictionary.hasKey(key) ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}
