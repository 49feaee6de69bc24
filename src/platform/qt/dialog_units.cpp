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

QRect ToPixels(int x, int y, int width, int height, BaseUnits units, int percent) {
  const int per_x = units.x * percent;
  const int per_y = units.y * percent;
  return QRect(ScaleRounded(x, per_x, 400), ScaleRounded(y, per_y, 800),
               ScaleRounded(width, per_x, 400), ScaleRounded(height, per_y, 800));
}

QFont ScaledDialogFont(int percent) {
  QFont font = DialogFont();
  font.setPointSizeF(font.pointSizeF() * percent / 100.0);
  return font;
}

}  // namespace orvalin::qt
