// The longest texts the main window shows, for the layout tests of each layer: no text may
// be cut at any size Setup offers.
#pragma once

#include <string>
#include <vector>

#include "console/doppler_caption.h"
#include "views/doppler_view.h"

namespace orvalin::testing {

// The pointing panel's longest lines: without a DX station in the DX mode ("Figure: none,
// no DX locator in Setup"), and with one, both seeing the Moon, by the analytic theory.
inline std::vector<Pointing> LongestPointings() {
  Pointing without_dx;
  without_dx.mode = DopplerMode::kDx;
  without_dx.me = StationSight{359.9, -89.9, 0, 0};
  Pointing with_dx = without_dx;
  with_dx.mode = DopplerMode::kConstantOnMoon;
  with_dx.dx = StationSight{359.9, -89.9, 0, 0};
  with_dx.mutual = true;
  with_dx.next_change = 2 * 86400 - 60;
  with_dx.path_loss_db = -12.5;
  return {without_dx, with_dx};
}

// The Doppler display's caption in its longest form.
inline std::string LongestDopplerCaption() {
  return DopplerCaption(DopplerMode::kConstantOnMoon, "", 222e6);
}

}  // namespace orvalin::testing
