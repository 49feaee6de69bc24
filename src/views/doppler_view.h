// Where the Doppler tick shows what it computed: the big figure of the operator's window
// and the pointing panel. Implemented by the console over the window's controls, and by a
// recording fake in tests. Called from the user-interface thread only, once every tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "moon/eme_doppler.h"
#include "moon/station_pair.h"

namespace orvalin {

// The Moon from both ends of the path, from the Moon model in use.
struct Pointing {
  std::int64_t now = 0;  // seconds since 1970, UTC
  DopplerMode mode = DopplerMode::kOwnEcho;
  bool precise = false;  // the precise ephemeris served
  StationSight me;
  std::optional<StationSight> dx;  // none without a valid DxGrid
  bool mutual = false;             // both see the Moon (elevation >= 0)
  // When the mutual window next opens (mutual false) or closes (true), to the minute;
  // none without a DX station or within two days.
  std::optional<std::int64_t> next_change;
  double path_loss_db = 0.0;  // over the Moon at perigee
};

class DopplerView {
 public:
  virtual ~DopplerView() = default;

  // The shift in whole hertz, as "%4.0f" writes it (" 107", "-1235"); never cut short.
  // "----" in the DX mode without a DX station.
  virtual void ShowDoppler(std::string_view figure) = 0;

  // After ShowDoppler, every tick.
  virtual void ShowPointing(const Pointing& pointing) = 0;
};

}  // namespace orvalin
