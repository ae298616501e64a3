#include "ProgressLine.h"

#include "DialogManager.h"

#include <algorithm>

namespace {

// A character cell is 8 dialog units high: items whose tops fall in the same
// cell row stand on one line.
const int unitsPerRow = 8;

}  // namespace

std::string dialogLine(const ADMDialogRec& dialog)
{
    std::vector<const ADMItemRec*> shown;
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        if (isVisible(item->shape) && !item->text.empty() && item->shape.kind != ItemKind::groupBox)
            shown.push_back(item.get());
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ADMItemRec* a, const ADMItemRec* b) {
        int rowA = a->shape.y / unitsPerRow;
        int rowB = b->shape.y / unitsPerRow;
        return rowA != rowB ? rowA < rowB : a->shape.x < b->shape.x;
    });
    std::string line;
    for (const ADMItemRec* item : shown)
        line += (line.empty() ? "" : " ") + item->text;
    return line;
}

void ProgressLine::show(const ADMDialogRec& dialog)
{
    std::fprintf(out, "\r%s\033[K", dialogLine(dialog).c_str());
    std::fflush(out);
    showing = true;
}

void ProgressLine::clear()
{
    if (!showing)
        return;
    std::fputs("\r\033[K", out);
    std::fflush(out);
    showing = false;
}
