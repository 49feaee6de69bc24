// The main window's controls as the radio link and the Doppler tick see them: the one
// place that turns what they report into control numbers of the window's template.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "views/doppler_view.h"
#include "views/link_view.h"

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
  // What the figure and each line of the pointing panel show, so that a control is written
  // only when its text changes: an idle window writes nothing it does not have to.
  std::string shown_figure_;
  std::string shown_[6];
  // The panel's figures in the units it shows them (tenths of a degree and of a decibel,
  // minutes to the next change) with what it says in kind (mode, DX station, window,
  // model): its texts are made again only when one of these changes.
  struct PanelKey {
    DopplerMode mode = DopplerMode::kOwnEcho;
    bool precise = false, has_dx = false, mutual = false;
    std::optional<std::int64_t> next_change;
    std::int64_t minutes_to_change = 0;
    std::array<long long, 5> tenths{};  // azimuth and elevation here and there, path loss
    bool operator==(const PanelKey&) const = default;
  };
  std::optional<PanelKey> panel_;
};

}  // namespace orvalin
