#include "platform/qt/display_font.h"

#include <QFontMetrics>
#include <algorithm>

namespace orvalin::qt {

bool FitsInside(const QFont& font, const QString& text, const QRect& contents) {
  const QFontMetrics metrics(font);
  // Glyphs may overhang their advance; take whichever reaches further.
  const int width =
      std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
  return width <= contents.width() && metrics.height() <= contents.height();
}

QFont FitDisplayFont(const DisplayFit& display, int largest_pixels) {
  // Liberation Sans has Arial's metrics; fontconfig also maps "Arial" to it.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::Bold);
  for (int pixels = largest_pixels; pixels > kSmallestDisplayPixels; --pixels) {
    font.setPixelSize(pixels);
    if (FitsInside(font, display.widest, display.contents))
      return font;
  }
  font.setPixelSize(kSmallestDisplayPixels);
  return font;
}

}  // namespace orvalin::qt
