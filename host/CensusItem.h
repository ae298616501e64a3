// The plug-in's page-size census as a viewer meets it: the item that runs it,
// and the fixed form of the note it shows, so that a viewer's script can read
// the note back. The first line names the source and its page total; then one
// line per output file, in table order:
//   Page sizes of "/home/me/plan.pdf": 4 pages
//   "A4" = 2 Pages -> "/home/me/plan_A4.pdf" (pages 1, 3)
// Page numbers are given as ranges ("1-3, 7"). A quoted text doubles every
// quote it holds, and may hold anything else, line ends included.
#pragma once

// The language-independent name of the "Count page sizes..." item.
const char censusItemName[] = "ADBE:TobrinelCensus";

const char censusNoteHead[] = "Page sizes of ";
const char censusNoteTotal[] = ": ";
const char censusNoteTotalUnit[] = " pages";
const char censusNotePages[] = " = ";
const char censusNotePagesUnit[] = " Pages -> ";
const char censusNoteRangesOpen[] = " (pages ";
const char censusNoteRangesClose[] = ")";
const char censusNoteRangeSeparator[] = ", ";
const char censusNoteQuote = '"';
