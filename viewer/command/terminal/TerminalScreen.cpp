/*
 * Draws a dialog into a grid of character cells and turns that grid into text for a terminal.
 * drawDialog sizes the canvas, frames it and sends each visible item through drawItem, which
 * converts dialog units to cells and writes through Painter. A text shown in place of an item's
 * own gets its width from roomFor; fitsItem uses the same function, so a caller can test a text
 * before it is drawn.
 */
#include "viewer/command/terminal/TerminalScreen.h"

#include "viewer/dialogs/DialogManager.h"

#include <algorithm>

namespace {

const int unitsAcross = 4;   // dialog units in a cell's width
const int unitsDown = 8;     // dialog units in a cell's height

// Rounds to the nearest cell, halves up: 10 units give (10 + 2) / 4 = 3 cells, 9 give 2.
int cellsAcross(int units) { return (units + unitsAcross / 2) / unitsAcross; }

// The characters of a UTF-8 text, one per cell.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xC3 starts a character of 2 bytes, 0xE2 one of 3. If
        // the text ends too early, substr gives just the bytes that are left.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

// Writes into a canvas it only refers to, so the canvas must outlive it. All writes end in put,
// which checks the bounds.
class Painter {
public:
    Painter(Canvas& canvas) : canvas(canvas) {}

    void put(int row, int column, const std::string& character, bool focused)
    {
        // A cell outside the canvas is dropped, so the callers need no clipping of their own when
        // an item reaches past the dialog.
        if (row < 0 || column < 0 || row >= static_cast<int>(canvas.cells.size()) ||
            column >= static_cast<int>(canvas.cells[row].size()))
            return;
        canvas.cells[row][column] = character;
        canvas.focus[row][column] = focused;
    }

    // The text within `width` cells from `column`, placed as `align` says.
    void text(int row, int column, int width, const std::string& text, TextAlign align, bool focused)
    {
        std::vector<std::string> shown = characters(text);
        // Too long a text loses its end. The width can be negative, as for the label of a button
        // one cell wide, and then nothing is kept.
        if (static_cast<int>(shown.size()) > width)
            shown.resize(std::max(width, 0));
        int free = width - static_cast<int>(shown.size());
        // Centring rounds down: 2 characters in 7 cells leave 5 free and start at 2.
        int start = align == TextAlign::left ? 0 : align == TextAlign::right ? free : free / 2;
        // Blanking the full width first wipes what was drawn there before and spreads the focus
        // mark over the empty cells too.
        for (int i = 0; i < width; ++i)
            put(row, column + i, " ", focused);
        for (size_t i = 0; i < shown.size(); ++i)
            put(row, column + start + static_cast<int>(i), shown[i], focused);
    }

    void frame(int top, int left, int bottom, int right, const std::string& title)
    {
        for (int column = left; column <= right; ++column) {
            put(top, column, "-", false);
            put(bottom, column, "-", false);
        }
        // The sides come after the top and bottom lines, so that the corners end up as "+".
        for (int row = top; row <= bottom; ++row) {
            put(row, left, row == top || row == bottom ? "+" : "|", false);
            put(row, right, row == top || row == bottom ? "+" : "|", false);
        }
        // The title starts at left + 2 and is cut to end at right - 2 at the latest, so at least
        // one dash stays before the corner.
        if (!title.empty())
            text(top, left + 2, std::min(static_cast<int>(characters(title).size()) + 2, right - left - 3),
                 " " + title + " ", TextAlign::left, false);
    }

private:
    Canvas& canvas;
};

// Inside the dialog's frame: one cell in from its left and top.
int columnOf(const TemplateItem& shape) { return 1 + shape.x / unitsAcross; }

// Items that only touch do not share a row: with heights of 8 at y 0 and y 8, the test 8 < 0 + 8
// fails.
bool sharesRow(const TemplateItem& a, const TemplateItem& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }

// The cells a text shown in place of the item's own may take. A left-aligned
// static text runs on over the blank cells after it, up to the next item on
// its row or the frame: a page count then still fits beside a page number of
// six digits.
int roomFor(const ADMDialogRec& dialog, const ADMItemRec& item)
{
    const TemplateItem& shape = item.shape;
    int width = cellsAcross(shape.width);
    if (shape.kind != ItemKind::staticText || textAlign(shape) != TextAlign::left)
        return width;
    int end = 1 + (dialog.shape.width + unitsAcross - 1) / unitsAcross;   // the frame's column
    for (const std::unique_ptr<ADMItemRec>& other : dialog.items) {
        const TemplateItem& next = other->shape;
        // The end is the first cell not to be used, so one blank stays before the next item. A
        // text at x 8 starts in column 3; with a neighbour at x 48, in column 13, the end is 12
        // and the room 9 cells.
        if (other.get() != &item && isVisible(next) && next.x > shape.x && sharesRow(next, shape))
            end = std::min(end, columnOf(next) - 1);
    }
    // The item's own width is kept even where a neighbour stands closer than that.
    return std::max(width, end - columnOf(shape));
}

void drawItem(Painter& painter, const ADMDialogRec& dialog, const ADMItemRec& item, bool focused,
              const ItemTexts& texts)
{
    const TemplateItem& shape = item.shape;
    int row = 1 + shape.y / unitsDown;
    int column = columnOf(shape);
    int width = cellsAcross(shape.width);
    auto replaced = texts.find(&item);
    if (replaced != texts.end())
        width = roomFor(dialog, item);
    std::string text = replaced != texts.end() ? replaced->second : shownText(item.text);
    switch (shape.kind) {
    case ItemKind::groupBox:
        // The bottom is the row of the box's last unit: y 8 and height 16 put the top in row 2 and
        // the bottom in row 1 + 23 / 8 = 3.
        painter.frame(row, column, 1 + (shape.y + shape.height - 1) / unitsDown, column + width - 1, text);
        break;
    case ItemKind::pushButton: {
        bool isDefault = shape.id != noItem && shape.id == dialog.defaultItem;
        // The brackets are drawn over the full width first; the label then blanks and fills only
        // the cells between them.
        painter.text(row, column, width, (isDefault ? "<" : "[") + std::string(std::max(width - 2, 0), ' ') +
                                             (isDefault ? ">" : "]"), TextAlign::left, focused);
        painter.text(row, column + 1, width - 2, text, textAlign(shape), focused);
        break;
    }
    case ItemKind::checkBox:
    case ItemKind::radioButton:
        painter.text(row, column, width, (item.checked ? "[x] " : "[ ] ") + text, TextAlign::left, focused);
        break;
    case ItemKind::editText:
        // More underscores than fit are added on purpose: the cut to the width leaves just enough
        // to fill the field after its text.
        painter.text(row, column, width, "[" + text + std::string(std::max(width, 0), '_'), TextAlign::left,
                     focused);
        break;
    default:
        painter.text(row, column, width, text, textAlign(shape), focused);
        break;
    }
}

}  // namespace

std::string Canvas::rowText(size_t row) const
{
    std::string text;
    // For a row outside the canvas, at throws std::out_of_range.
    for (const std::string& cell : cells.at(row))
        text += cell;
    return text;
}

std::string shownText(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after "&" is copied without being looked at, which is how "&&" leaves one.
        // An "&" at the very end has nothing after it and stays.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

bool fitsItem(const ADMDialogRec& dialog, const ADMItemRec& item, const std::string& text)
{
    return static_cast<int>(characters(text).size()) <= roomFor(dialog, item);
}

Canvas drawDialog(const ADMDialogRec& dialog, ASInt32 focusedItem, const ItemTexts& texts)
{
    // Two cells are for the frame, and a part of a cell counts as a whole one: 202 units give 2 +
    // 51 = 53 columns.
    int width = 2 + (dialog.shape.width + unitsAcross - 1) / unitsAcross;
    int height = 2 + (dialog.shape.height + unitsDown - 1) / unitsDown;
    Canvas canvas;
    canvas.cells.assign(height, std::vector<std::string>(width, " "));
    canvas.focus.assign(height, std::vector<bool>(width, false));
    Painter painter(canvas);
    painter.frame(0, 0, height - 1, width - 1, dialog.title);
    // Group boxes first, so that the items inside them are drawn over their frames.
    for (bool groups : {true, false}) {
        for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
            // An item whose id is noItem is never marked, not even when focusedItem is noItem
            // because nothing has the focus.
            if (isVisible(item->shape) && (item->shape.kind == ItemKind::groupBox) == groups)
                drawItem(painter, dialog, *item, item->shape.id != noItem && item->shape.id == focusedItem, texts);
        }
    }
    return canvas;
}

std::string terminalText(const Canvas& canvas)
{
    std::string text;
    for (size_t row = 0; row < canvas.cells.size(); ++row) {
        bool reversed = false;
        for (size_t column = 0; column < canvas.cells[row].size(); ++column) {
            // A code is written only where the focus changes, not for every cell.
            if (canvas.focus[row][column] != reversed) {
                reversed = canvas.focus[row][column];
                text += reversed ? "\033[7m" : "\033[0m";
            }
            text += canvas.cells[row][column];
        }
        // Reverse video is ended with the row, because reversed starts as false on the next one.
        text += reversed ? "\033[0m\r\n" : "\r\n";
    }
    return text;
}
