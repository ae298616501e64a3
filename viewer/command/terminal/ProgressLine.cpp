#include "viewer/command/terminal/ProgressLine.h"

#include "viewer/command/terminal/ProgressText.h"
#include "viewer/dialogs/DialogManager.h"
#include "viewer/errors/ShownNames.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A character cell is 8 dialog units high: items whose tops fall in the same
// cell row stand on one line.
const int unitsPerRow = 8;

// The bar's cells between its brackets: as many as the terminal has room for
// beside the text, within these bounds.
const int fewestCells = 10;
const int mostCells = 20;

// What a terminal that does not tell its width is taken to have.
const int usualColumns = 80;

std::vector<const ADMItemRec*> readingOrder(const ADMDialogRec& dialog)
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
    return shown;
}

bool isWholeNumber(const std::string& text)
{
    return text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int columnsOf(std::FILE* out)
{
    winsize size = {};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return usualColumns;
}

// Cut to at most `length` bytes, never inside a UTF-8 character.
void cutTo(std::string& text, size_t length)
{
    if (text.size() <= length)
        return;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text.resize(length);
}

}  // namespace

std::string dialogLine(const ADMDialogRec& dialog, const std::string& afterNumber)
{
    std::string line;
    bool numberSeen = false;
    for (const ADMItemRec* item : readingOrder(dialog)) {
        line += (line.empty() ? "" : " ") + item->text;
        if (!numberSeen && isWholeNumber(item->text)) {
            line += afterNumber;
            numberSeen = true;
        }
    }
    return line;
}

const ADMItemRec* numberItem(const ADMDialogRec& dialog)
{
    for (const ADMItemRec* item : readingOrder(dialog)) {
        if (isWholeNumber(item->text))
            return item;
    }
    return nullptr;
}

long long shownNumber(const ADMDialogRec& dialog)
{
    const ADMItemRec* item = numberItem(dialog);
    return item != nullptr ? std::atoll(item->text.c_str()) : -1;
}

void ProgressLine::show(double share, const std::string& text)
{
    // The last column is left free: some terminals wrap as soon as it is written.
    int room = columnsOf(out) - 1;
    // The progress window's texts hold the labels of the user's size table.
    std::string line = shownMessage(text);
    if (share >= 0) {
        int besideBar = static_cast<int>(line.size() + std::string("[]  100%  ").size());
        line = shareBar(share, std::clamp(room - besideBar, fewestCells, mostCells)) + "  " + line;
    }
    cutTo(line, static_cast<size_t>(room));
    std::fprintf(out, "\r%s\033[K", line.c_str());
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
