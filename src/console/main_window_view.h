// The main window's controls as the radio link and the Doppler tick see them: the one
// place that turns what they report into control numbers of the window's template.
#pragma once

#include <string>
#include <string_view>

#include "moon/doppler_view.h"
#include "platform/controls.h"
#include "radio/link_view.h"

namespace orvalin {

class MainWindowView final : public LinkView, public DopplerView {
 public:
  // `controls` are the main window's and must outlive this object.
  explicit MainWindowView(Controls& controls);

  // The speed display as the K3 sent it, and the slider at that speed.
  void ShowCwSpeed(std::string_view text, int wpm) override;
  void EnableModeButtons() override;
  void ShowDoppler(std::string_view figure) override;
  void ShowPointing(const Pointing& pointing) override;

 private:
  Controls& controls_;
  // What each line of the pointing panel shows, so a text is set only when it changes.
  std::string shown_[6];
};

}  // namespace orvalin
