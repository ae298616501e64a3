// PDFs written by hand, object by object, in shapes that libqpdf's writer
// would not write: objects numbered sparsely, trees of any depth.
#pragma once

#include <map>
#include <string>

// The bytes of a PDF of the objects given by number (their text between
// "obj" and "endobj"), its cross-reference table in a subsection for each, as
// a writer numbering them sparsely writes it; object 1 is the catalog.
std::string numberedPdf(const std::map<int, std::string>& objects);

// That PDF written to `path`; throws when it cannot be written.
void writeNumberedPdf(const std::string& path, const std::map<int, std::string>& objects);

// An A4 and an A3 page, the A4 page naming object `number`, there or not;
// with `inherited`, the A4 page inherits its media box from the page tree.
void writeNamingPdf(const std::string& path, int number, bool there, bool inherited = false);

// An A4 page, its content one piece of marked content, and an A3 page, as
// objects 1 to 6, the catalog's and the first page's keys as given; the
// numbers from 10 on are free for the trees below.
std::map<int, std::string> twoPages(const std::string& catalogKeys, const std::string& pageKeys = "");

// The pages under a chain of `depth` page tree nodes of one kid each, the
// last with both pages; or with every node listing the next twice.
std::map<int, std::string> deepPageTree(int depth, bool twice);

// Bookmarks of the first page: a chain of `depth`, each the only child of
// the one before, or as many siblings.
std::map<int, std::string> deepOutline(int depth, bool siblings);

// A structure tree of a chain of `depth` elements, the last holding the
// first page's marked content.
std::map<int, std::string> deepStructure(int depth);

// The first page drawn in a layer whose configuration's /Order nests lists
// `depth` deep, each an object of its own; or, `loop`, one list that holds
// itself.
std::map<int, std::string> deepLayerOrder(int depth, bool loop);
