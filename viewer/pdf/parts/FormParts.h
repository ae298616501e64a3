// The form of an output: exactly the fields that have a widget on its pages,
// with their parents, each listing only the kids that lead to those widgets.
// A field with widgets on pages of several outputs is in each of them, with
// the widgets there.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

void carryForm(const SourceParts& parts);
