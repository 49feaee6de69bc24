// Pictures and icons compiled into the program (resources/orvalin.qrc), by the resource
// numbers the dialog templates use.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orvalin::qt {

inline constexpr int kMainIconResource = 128;

// Null when there is no picture by that number.
QPixmap Picture(int resource);
// The picture with `text` written on its display (the K3's, for picture 131), in the
// display's ink, as large as the display holds; null for a picture without a display.
QPixmap PictureWithText(int resource, const QString& text);
// What the picture shows, for screen readers; empty when there is none.
QString PictureDescription(int resource);
// Every size of the icon; null when there is no icon by that number.
QIcon Icon(int resource);

}  // namespace orvalin::qt
