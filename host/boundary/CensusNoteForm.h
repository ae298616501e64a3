/* The fixed form of the note that the plug-in's page-size census shows, so
   that a viewer's script can read it back. The first line names the source
   and its page total; then, each on a line of its own, every output file a
   split would write, in table order:
     Page sizes of "/home/me/plan.pdf": 4 pages
     "A4" = 2 Pages -> "/home/me/plan_A4.pdf" (pages 1, 3)
   Page numbers are given as ranges ("1-3, 7"). A quoted text doubles every
   quote it holds, and may hold anything else, line ends included. Plain C,
   like HostInterface.h. */
#ifndef TOBRINEL_CENSUS_NOTE_FORM_H
#define TOBRINEL_CENSUS_NOTE_FORM_H

static const char censusNoteHead[] = "Page sizes of ";
static const char censusNoteTotal[] = ": ";
static const char censusNoteTotalUnit[] = " pages";
static const char censusNotePages[] = " = ";
static const char censusNotePagesUnit[] = " Pages -> ";
static const char censusNoteRangesOpen[] = " (pages ";
static const char censusNoteRangesClose[] = ")";
static const char censusNoteRangeSeparator[] = ", ";
static const char censusNoteLineEnd = '\n';
static const char censusNoteQuote = '"';

#endif
