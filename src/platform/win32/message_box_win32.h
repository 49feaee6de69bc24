// The operator's error box: MessageBoxW with the stop icon, over the active window.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace orvalin::win32 {

class MessageBoxWin32 final : public MessageBox {
 public:
  explicit MessageBoxWin32(std::string title) : title_(std::move(title)) {}
  void ShowError(std::string_view text) override;

 private:
  std::string title_;
};

}  // namespace orvalin::win32
