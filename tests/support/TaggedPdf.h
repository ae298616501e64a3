// A tagged test PDF, and its logical structure read back as text.
//
// Four pages: A4, Letter, A4, Letter, drawing "Page N" as PdfFixtures' pages
// do. Page 1 holds a title (H1), a paragraph and a link to page 3; page 2 a
// subheading (a role mapped to H2) and the first two rows of a table that
// goes on over the page break onto page 3, which also holds a figure with
// alternate text and a paragraph that ends on page 4 with a link back to
// page 2; page 4 holds a form field. Every piece of content is marked with the id of its element.
#pragma once

#include <set>
#include <string>
#include <vector>

// Ways the tree is damaged; each keeps the rest of it readable.
struct TreeDamage {
    bool loop = false;            // the section lists the document element among its kids
    bool missingKid = false;      // the table lists a kid whose object is gone (null)
    bool numberNowhere = false;   // page 2's /StructParents is a number the parent tree lacks
    bool farMcid = false;         // the figure also names id 5000 on page 3, far beyond what it draws
};

// How the tree is stored; each way reads the same.
struct TreeStorage {
    bool inObjectStreams = false;   // its objects in object streams, not each on its own
    // Its marked-content and object references, one element's /K, a bare id
    // and one reference's /MCID stored as objects of their own, as some
    // writers store them.
    bool partsOfTheirOwn = false;
};

void writeTaggedPdf(const std::string& path, const TreeDamage& damage = {}, const TreeStorage& storage = {});

// The tree in the tree's order, as "Type(alt)#id[kids]" with kids as
// elements, marked content "pN:id" (N the page's marker) and objects
// "Subtype@pN". With `pages`, only the content on pages of those markers
// counts, and elements left without any are left out; an element met again
// (a loop) and kids that are no element, content or object are skipped.
std::string describeStructure(const std::string& path, const std::set<int>& pages = {});

// What does not fit between the pages and the tree: marked content whose id
// does not lead through the parent tree to an element of its tag holding
// it, an annotation whose /StructParent does not lead to the element that
// holds it, an object of the tree that does not lead back to its element,
// content of the tree that the page does not draw, and a
// /ParentTreeNextKey not above every key.
std::vector<std::string> structureProblems(const std::string& path);
