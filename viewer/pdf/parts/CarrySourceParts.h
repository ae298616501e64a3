// Carrying the source's parts (document/SourceParts.h) into an output: each
// part in its turn, from the document information to the logical structure.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

// Before a save: the source's document information and metadata and what the
// catalog says of how to show and print it, its layers, its page labels, and
// the form and the logical structure restricted to the output's pages. An output made from pages of
// several documents is a part of none of them and gets none of this.
void carrySourceParts(QpdfDocument& output);

// The same into the catalog and trailer that `parts` names.
void carrySourceParts(const SourceParts& parts);
