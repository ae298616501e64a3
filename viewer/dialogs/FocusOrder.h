// The order in which Tab moves through a dialog's items: the template's,
// over the items that can take the focus.
#pragma once

#include "viewer/dialogs/DialogManager.h"

// Numbered, a tab stop, visible and enabled.
bool takesFocus(const ADMItemRec& item);

// The item that takes the focus `step` (1 or -1) items on from `from`, round
// the end; from an item that is not there (noItem), the first or the last.
// noItem when no item takes the focus.
ASInt32 nextFocusItem(const ADMDialogRec& dialog, ASInt32 from, int step);
