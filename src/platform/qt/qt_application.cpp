#include "platform/qt/qt_application.h"

#include <QApplication>

#include "platform/qt/resources.h"

namespace orvalin::qt {

QtApplication::QtApplication(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)) {
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  QApplication::setWindowIcon(Icon(kMainIconResource));
}

QtApplication::~QtApplication() = default;

}  // namespace orvalin::qt
