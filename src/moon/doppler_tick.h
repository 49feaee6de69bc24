// The main window's 500 ms tick: the Moon's Doppler shift at the working frequency, its
// display, the CW speed poll while the link is unconfirmed, and Doppler Sync, which
// follows the shift by stepping the receive VFO one hertz per "UP0;" / "DN0;".
//
// Doppler Sync follows the drift of the echo only. When what the shift is computed from
// changes (the frequency or band, the station's position or height, the Moon model in
// use), the shift jumps without the echo having moved: the tick then re-bases, counting
// later steps from the new shift and dropping steps still owed and the carried fraction,
// whatever made the change (the setup dialog or any later source). While a split or
// resync sets VFO A and reads it back (DopplerState::StepsHeld), the steps due stay owed
// and go out with the first tick after it.
//
// While the link is down (LinkState::LinkDown: the port could not be opened, or the device
// went away) no steps are sent and none are owed: the shift is followed as with Doppler
// Sync off. When the link comes back the window calls Rebase, so no step of before the
// loss is sent; the radio's VFO stays where it was, and Resync RX puts it on the echo.
//
// The Moon comes from the analytic theory, or from the precise ephemeris while the
// PreciseEphemeris setting asks for it and the open file serves the instant; otherwise the
// analytic theory stands in and the reason becomes the precise status.
//
// Everything runs on the user-interface thread. Failed writes are ignored (SendCat):
// the state has moved on already, so hertz the port did not take are not sent again.
// Nothing here allocates, except OpenPrecise.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/doppler_state.h"
#include "moon/doppler_view.h"
#include "moon/moon_ephemeris.h"
#include "moon/moon_model_selector.h"
#include "moon/precise_moon.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/mapped_file.h"
#include "platform/serial_port.h"
#include "radio/cat_dispatcher.h"
#include "settings/settings.h"

namespace orvalin {

inline constexpr int kDopplerTimerId = 1;
inline constexpr std::chrono::milliseconds kDopplerTickPeriod{500};

// One run of Doppler Sync steps is at most 249 commands (996 bytes) in one write.
inline constexpr int kMaxStepsPerTick = 249;

class DopplerTracker {
 public:
  // Reads the frequency, the station and PreciseEphemeris from `settings`, and whether
  // Doppler Sync is on from `doppler_sync_on` (the main window's box), at every tick.
  DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                 const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                 DopplerView& view, SerialPort& port);

  // The whole tick for timer `id`: stops the timer, polls the speed, computes and shows
  // the shift, re-bases Doppler Sync if the shift's inputs changed since the previous
  // tick, runs Doppler Sync, and restarts the timer for 500 ms.
  void OnTimer(int id);

  // The part of the tick after the Moon computation: takes `doppler` (Hz) as the current
  // shift, shows it and, with Doppler Sync on, sends the steps due (at most 249).
  void ApplyDoppler(double doppler);

  // Opens the ephemeris file (empty `path`: kDefaultEphemerisFile) for the precise Moon at
  // `height` metres above the ellipsoid; call after loading the settings and after the
  // setup dialog. A file that cannot serve shows in PreciseStatusText at the next tick
  // that wants the precise Moon.
  PreciseStatus OpenPrecise(FileMapper& mapper, const std::string& path, double height);

  // For the setup dialog: the latest reason the precise Moon could not serve, or which
  // file serves it; empty while the setting is off.
  const std::string& PreciseStatusText() const { return status_text_; }

  CMoonEphemeris& Ephemeris() { return ephemeris_; }

  // As Split TX does: the radio stays where it is and the shift of the latest tick becomes
  // the start; steps owed and the carried fraction are dropped.
  void Rebase() { RebaseOn(state_.CurrentDoppler); }

 private:
  // What the shift is computed from besides the time. Compared exactly: any change, even
  // a NaN that stays a NaN, re-bases, which at worst drops a fraction of a hertz.
  struct ShiftInputs {
    double frequency = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    bool precise = false;  // the precise Moon served, not the analytic theory
    double height = 0.0;   // the station's, as the precise Moon was opened with; 0 otherwise
    bool operator==(const ShiftInputs&) const = default;
  };

  // Returns what this computation used.
  ShiftInputs ComputeMoon();
  void RebaseOn(double shift);
  void SyncStep();
  void SendOwedSteps();

  DopplerState& state_;
  LinkState& link_;
  const Settings& settings_;
  const bool& doppler_sync_on_;
  const Clock& clock_;
  EventLoop& loop_;
  DopplerView& view_;
  SerialPort& port_;
  CMoonEphemeris ephemeris_;
  AnalyticMoonModel analytic_{ephemeris_};
  CPreciseMoonEphemeris precise_;
  MoonModelSelector selector_{analytic_, precise_};
  double precise_height_ = 0.0;  // as given to OpenPrecise
  // Of the previous tick; none before the first, whose shift counts from AppliedDoppler.
  std::optional<ShiftInputs> inputs_;
  std::string ready_text_;   // what the status says while the precise Moon serves
  std::string status_text_;  // capacity kept for every text, so ticks do not allocate
  std::array<char, 4 * kMaxStepsPerTick> run_{};
};

}  // namespace orvalin
