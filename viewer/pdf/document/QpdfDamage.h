// What a document's own structure says about damage: a page tree that is not
// there cannot be split, and a file that libqpdf had to repair to read it
// deserves a word to the user.
#pragma once

#include "viewer/pdf/source/SourceFile.h"

#include <qpdf/QPDF.hh>

// Throws SourceFileError when the catalog has no page tree: a missing or
// damaged one would otherwise read as a document without pages; and when
// the tree is deeper than libqpdf can walk, or lists its pages many times
// over through nodes listed in several places.
void checkPageTree(QPDF& qpdf);

// True when reading the file needed repairs (libqpdf warned while reading it).
bool wasRepaired(const QPDF& qpdf);
