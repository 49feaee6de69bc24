// A link view that remembers what the dispatcher told it, for the radio link's tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "views/link_view.h"

namespace orvalin::testing {

class FakeLinkView : public LinkView {
 public:
  void ShowCwSpeed(std::string_view text, int wpm) override {
    speed_text = std::string(text);
    speed = wpm;
    ++speed_reports;
  }
  void EnableModeButtons() override { ++mode_button_enables; }

  std::optional<std::string> speed_text;  // the last speed shown; none before the first
  int speed = 0;
  int speed_reports = 0;
  int mode_button_enables = 0;
};

}  // namespace orvalin::testing
