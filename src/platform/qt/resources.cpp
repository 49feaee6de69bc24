#include "platform/qt/resources.h"

#include <array>

namespace orvalin::qt {

namespace {

struct PictureResource {
  int number;
  const char* path;
  const char* description;
};

constexpr std::array kPictures = {
    PictureResource{131, ":/orvalin/transceiver.png", "K3 transceiver"},
};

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
