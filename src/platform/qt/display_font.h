// The font of a big display: bold Arial-metric sans at the largest pixel size at which the
// display's widest text fits inside it. Each display has its own, so a display drawn
// larger (the Doppler figure) shows larger digits than a small one (the CW speed). (A
// fixed 50-pixel cell, as the displays were first drawn with, would be clipped in boxes
// 15 dialog units high.)
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace orvalin::qt {

struct DisplayFit {
  QRect contents;  // the display's inside, frame excluded
  QString widest;  // the widest text it must show whole
};

inline constexpr int kLargestDisplayPixels = 50;
inline constexpr int kSmallestDisplayPixels = 6;

// The largest size not above `largest_pixels` that fits `display` (never below
// kSmallestDisplayPixels). A window drawn larger than its template passes the limit
// scaled with it.
QFont FitDisplayFont(const DisplayFit& display, int largest_pixels = kLargestDisplayPixels);

// True when `text` in `font` fits `contents` in width and in character height.
bool FitsInside(const QFont& font, const QString& text, const QRect& contents);

}  // namespace orvalin::qt
