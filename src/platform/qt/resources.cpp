#include "platform/qt/resources.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <array>

namespace orvalin::qt {

namespace {

// Where a picture shows a text: its display, in the picture's own pixels (as
// tools/artwork draws it), and the ink.
struct PictureDisplay {
  double x, y, width, height;
  const char* ink;
};

struct PictureResource {
  int number;
  const char* path;
  const char* description;
  PictureDisplay display;  // width 0: none
};

constexpr std::array kPictures = {
    // The K3's frequency display, left of the signal bar's row.
    PictureResource{131, ":/orvalin/transceiver.png", "K3 transceiver",
                    PictureDisplay{37.0, 12.5, 50.0, 11.0, "#2a2410"}},
};

// The monospaced bold face the artwork draws its display with.
constexpr int kLargestDisplayTextPixels = 10;

constexpr std::array kMainIconSizes = {
    ":/orvalin/icon-32.png",
    ":/orvalin/icon-48.png",
    ":/orvalin/icon-128.png",
};

const PictureResource* FindPicture(int resource) {
  for (const auto& picture : kPictures) {
    if (picture.number == resource)
      return &picture;
  }
  return nullptr;
}

}  // namespace

QPixmap Picture(int resource) {
  const auto* picture = FindPicture(resource);
  return picture ? QPixmap(QString::fromLatin1(picture->path)) : QPixmap();
}

QPixmap PictureWithText(int resource, const QString& text) {
  const auto* picture = FindPicture(resource);
  if (picture == nullptr || picture->display.width <= 0.0)
    return {};
  QPixmap drawn = Picture(resource);
  const PictureDisplay& d = picture->display;
  const QRectF box(d.x, d.y, d.width, d.height);
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setBold(true);
  // "10368.100" is a character longer than "1296.000": the text shrinks to fit.
  for (int pixels = kLargestDisplayTextPixels; pixels > 4; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetricsF(font).horizontalAdvance(text) <= box.width())
      break;
  }
  QPainter painter(&drawn);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(QColor(QString::fromLatin1(d.ink)));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
  return drawn;
}

QString PictureDescription(int resource) {
  const auto* picture = FindPicture(resource);
  return picture ? QString::fromLatin1(picture->description) : QString();
}

QIcon Icon(int resource) {
  QIcon icon;
  if (resource != kMainIconResource)
    return icon;
  for (const char* path : kMainIconSizes)
    icon.addFile(QString::fromLatin1(path));
  return icon;
}

}  // namespace orvalin::qt
