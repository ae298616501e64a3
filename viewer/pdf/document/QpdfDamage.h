// What a document's own structure says about damage: a page tree that is not
// there cannot be split, a file that libqpdf had to repair to read it
// deserves a word to the user, and a file that fails to open without a PDF
// header was never a PDF.
#pragma once

#include "viewer/pdf/source/SourceFile.h"

#include <qpdf/QPDF.hh>

#include <cstddef>

// How deep libqpdf's recursion into a page tree may go. libqpdf walks the
// tree by calling itself for each level (listing the pages, pushing what
// pages inherit down to them): with the default 8 MiB stack it overflows
// at about 19,000 levels, and at about 4,800 on a 2 MiB one. A real file is
// a few levels deep (a million pages in nodes of eight kids: seven), so
// 4,000 leaves room both ways.
inline constexpr size_t deepestPageTree = 4000;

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
