// A dialog drawn in character cells from its template: a dialog unit is a
// quarter of a cell across and an eighth of a cell down, so every item stands
// at its template place. Pure drawing; the terminal is TerminalUser's.
#pragma once

#include "host/boundary/HostInterface.h"

#include <map>
#include <string>
#include <vector>

struct ADMDialogRec;
struct ADMItemRec;

// Texts shown in place of the items' own; see fitsItem.
using ItemTexts = std::map<const ADMItemRec*, std::string>;

struct Canvas {
    std::vector<std::vector<std::string>> cells;   // rows of cells, each one UTF-8 character
    std::vector<std::vector<bool>> focus;          // cells of the focused item
    std::string rowText(size_t row) const;
};

// The dialog in a frame with its title; `focusedItem` (or noItem) is marked.
Canvas drawDialog(const ADMDialogRec& dialog, ASInt32 focusedItem, const ItemTexts& texts = {});

// Whether `text`, shown in place of the item's own, fits in the cells it may
// take: its own, and for a left-aligned static text the blank cells after it.
bool fitsItem(const ADMDialogRec& dialog, const ADMItemRec& item, const std::string& text);

// The canvas for a terminal: focused cells in reverse video.
std::string terminalText(const Canvas& canvas);

// An item's text as shown: "&Cancel" shows as "Cancel", "&&" as "&".
std::string shownText(const std::string& text);
