// The main window's controls as the radio link and the Doppler tick see them: the one
// place that turns what they report into control numbers of the window's template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "views/doppler_view.h"
#include "platform/controls.h"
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
  // The panel's slower figures (pointing, next window, path loss) are formatted once a
  // second, or at once when what they say changes in kind (mode, DX station, window, model).
  struct PanelKey {
    std::int64_t second = -1;
    DopplerMode mode = DopplerMode::kOwnEcho;
    bool precise = false, has_dx = false, mutual = false;
    std::optional<std::int64_t> next_change;
    bool operator==(const PanelKey&) const = default;
  };
  PanelKey panel_;
};

}  // namespace orvalin
