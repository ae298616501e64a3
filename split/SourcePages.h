// A source page's size as the viewer shows it: its media box times its user
// unit, or, for a page whose box the viewer cannot give, the size readers
// show such a page at. Pages of the second kind are named in one note.
#pragma once

#include "split/SizeClasses.h"

#include <cstdint>

// What readers show a page without a usable media box at: US Letter.
const ASFixedRect readersDefaultBox = {0, 792 << 16, 612 << 16, 0};

// Before the first page of a run: finds out whether the viewer tells user
// units, and forgets the pages of the last run.
void startPageMeasures();

// The measure of the page at the zero-based index.
PageMeasure measureSourcePage(PDDoc source, int32_t pageIndex);

// After the last page: one note naming the pages measured at readersDefaultBox.
void noteUnusableBoxes();
