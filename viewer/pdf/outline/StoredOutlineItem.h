// An outline item read from the source's stored bytes into the plain values
// the index keeps, without libqpdf: a long outline has an item per page, and
// libqpdf's reading of one costs several times more.
#pragma once

#include "viewer/pdf/outline/OutlineEntry.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"

// The item read as `item` into `entry` (its parent aside),
// with the references to its first child and next sibling, (0, 0) for none;
// false when the item holds a form that libqpdf is to read: a value that is
// a reference where a direct one is taken, a named destination or one by
// page number or in an action, a destination item that is not a plain
// number, name, boolean or null.
bool outlineEntryOf(const PlainDictionary& item, OutlineEntry& entry, QPDFObjGen& first, QPDFObjGen& next);
