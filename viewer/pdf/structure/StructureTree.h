// The logical structure of an output: the source's structure elements whose
// content lies on its pages, with their ancestors up to the root, in the
// source's order, each holding only the kids on those pages; a parent tree
// made anew for the output's pages and the annotations that come along.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

// Also sets /MarkInfo, which an output keeps only when it holds a tree.
void carryStructure(const SourceParts& parts);
