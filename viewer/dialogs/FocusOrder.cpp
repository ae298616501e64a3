#include "viewer/dialogs/FocusOrder.h"

bool takesFocus(const ADMItemRec& item)
{
    return item.shape.id != noItem && isTabStop(item.shape) && isVisible(item.shape) && isEnabled(item.shape);
}

ASInt32 nextFocusItem(const ADMDialogRec& dialog, ASInt32 from, int step)
{
    const auto count = static_cast<int>(dialog.items.size());
    int at = 0;
    while (at < count && dialog.items[at]->shape.id != from)
        ++at;
    if (at == count)
        at = step > 0 ? count - 1 : 0;
    for (int tried = 0; tried < count; ++tried) {
        at = (at + step + count) % count;
        if (takesFocus(*dialog.items[at]))
            return dialog.items[at]->shape.id;
    }
    return noItem;
}
