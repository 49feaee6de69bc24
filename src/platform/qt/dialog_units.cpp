#include "platform/qt/dialog_units.h"

#include <QFontMetrics>

namespace orvalin::qt {

namespace {

// a * b / c rounded half away from zero, as dialog managers scale template numbers.
int ScaleRounded(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont DialogFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int extent = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(extent / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(int x, int y, int width, int height, BaseUnits units) {
  return QRect(ScaleRounded(x, units.x, 4), ScaleRounded(y, units.y, 8),
               ScaleRounded(width, units.x, 4), ScaleRounded(height, units.y, 8));
}

}  // namespace orvalin::qt
