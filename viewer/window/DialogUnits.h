// Dialog units as Windows turns them into pixels: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical one an
// eighth of its height, so a template looks the same in any font.
#pragma once

struct DialogBaseUnits {
    int x;   // average character width, in pixels
    int y;   // character height, in pixels
};

struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

// From the width of the 52 letters "A" to "Z" and "a" to "z" set in the
// dialog's font, and the font's height, both in pixels; as Windows averages
// them (half-up rounding of the width of one).
DialogBaseUnits dialogBaseUnits(int widthOf52Letters, int height);

// A rectangle in dialog units, in pixels, rounded as MulDiv rounds.
PixelRect dialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits units);
