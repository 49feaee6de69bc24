#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace orvalin::qt {

void QtMessageBox::ShowError(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, title_,
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, QApplication::activeModalWidget());
  box.exec();
}

}  // namespace orvalin::qt
