// Records the texts shown to the operator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace orvalin::testing {

class FakeMessageBox : public MessageBox {
 public:
  void ShowError(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

}  // namespace orvalin::testing
