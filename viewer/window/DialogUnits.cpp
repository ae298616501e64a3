/*
 * Scales dialog units to pixels in whole numbers, from a font's measured size.
 */
#include "viewer/window/DialogUnits.h"

namespace {

// MulDiv: the product over the divisor, halves away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    // The half takes the product's sign: 6 over 4 gives 2, and -6 over 4 gives -2.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits dialogBaseUnits(int widthOf52Letters, int height)
{
    // Dividing by 26 gives twice the average width, so 390 becomes 15, then 8.
    return {(widthOf52Letters / 26 + 1) / 2, height};
}

PixelRect dialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits units)
{
    return {mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(width, units.x, 4), mulDiv(height, units.y, 8)};
}
