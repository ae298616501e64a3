// What a document's own structure says about damage: a page tree that is not
// there cannot be split, a file that libqpdf had to repair to read it
// deserves a word to the user, and a file that fails to open without a PDF
// header was never a PDF.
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

// True when "%PDF-" stands in the file's first 1024 bytes, where readers
// (libqpdf among them) look for the header. A failed read counts as none.
bool hasPdfHeader(SourceFile& file);
