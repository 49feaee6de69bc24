// Dialog units: a template's positions are in quarters of the dialog font's average
// character width and eighths of its character height, so a dialog scales with its font.
#pragma once

#include <QFont>
#include <QRect>

namespace orvalin::qt {

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct BaseUnits {
  int x;
  int y;
};

// The font every dialog is drawn in: 8-point sans, like the templates were laid out for.
QFont DialogFont();

// Width as Windows measures it: the extent of "A".."Z" "a".."z" over 52, rounded; height
// the font's character height (ascent + descent).
BaseUnits BaseUnitsOf(const QFont& font);

// Each of x, y, width and height converted on its own at `percent` of the template's size,
// rounded to the nearest pixel. The units stay those of the unscaled font, so that a
// dialog at 200 % is twice its size to the pixel's rounding, whatever the font's hinting.
QRect ToPixels(int x, int y, int width, int height, BaseUnits units, int percent = 100);

// The dialog font at `percent` of its size.
QFont ScaledDialogFont(int percent);

}  // namespace orvalin::qt
