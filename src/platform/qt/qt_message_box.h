// The operator's error message on QMessageBox: stop icon, one OK button, over the window
// that is running modally.
#pragma once

#include <QString>

#include "platform/message_box.h"

namespace orvalin::qt {

class QtMessageBox final : public MessageBox {
 public:
  explicit QtMessageBox(QString title) : title_(std::move(title)) {}
  void ShowError(std::string_view text) override;

 private:
  QString title_;
};

}  // namespace orvalin::qt
