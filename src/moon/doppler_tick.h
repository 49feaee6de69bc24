// The main window's 500 ms tick: the Moon's Doppler shift at the working frequency, its
// display, the CW speed poll while the link is unconfirmed, and Doppler Sync, which
// follows the shift by stepping the receive VFO one hertz per "UP0;" / "DN0;".
//
// The shift is that of the DopplerMode setting (moon/eme_doppler.h): the own echo (0, and
// any other value), the DX station's signal (1; needs a valid DxGrid, else no number, and
// Doppler Sync waits), or constant on the Moon (2), where Doppler Sync also steps the
// transmit VFO B ("UPB0;" / "DNB0;") by the transmit correction's drift. Each tick also
// shows the pointing panel: the Moon from this station and from the DX station (the centre
// of DxGrid's square), whether both see it, and when that next changes (searched by the
// minute over two days, only when the last answer has passed or its inputs changed).
//
// Doppler Sync follows the drift of the echo only. When what the shift is computed from
// changes (the frequency or band, the station's position or height, the Moon model in
// use), the shift jumps without the echo having moved: the tick then re-bases, counting
// later steps from the new shift and dropping steps still owed and the carried fraction,
// for the receive and the transmit accounts alike (so does a new mode, or in the DX mode a
// new DX station),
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
// analytic theory stands in and the reason becomes the precise status. The DX station is
// computed with the same model, on the ellipsoid.
//
// Everything runs on the user-interface thread. Failed writes are ignored (SendCat):
// the state has moved on already, so hertz the port did not take are not sent again.
// Nothing here allocates, except OpenPrecise.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/doppler_state.h"
#include "moon/doppler_view.h"
#include "moon/eme_doppler.h"
#include "moon/maidenhead.h"
#include "moon/moon_ephemeris.h"
#include "moon/moon_model_selector.h"
#include "moon/precise_moon.h"
#include "moon/station_pair.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/mapped_file.h"
#include "platform/serial_port.h"
#include "radio/cat_dispatcher.h"
#include "settings/settings.h"

namespace orvalin {

inline constexpr std::chrono::milliseconds kDopplerTickPeriod{500};

// One run of Doppler Sync steps is at most 249 commands (996 bytes) in one write, and as
// many of VFO B (1245 bytes) in the constant-on-Moon mode.
inline constexpr int kMaxStepsPerTick = 249;

class DopplerTracker {
 public:
  // Reads the frequency, the station and PreciseEphemeris from `settings`, and whether
  // Doppler Sync is on from `doppler_sync_on` (the main window's box), at every tick.
  DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                 const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                 DopplerView& view, SerialPort& port);

  // Starts the tick: every kDopplerTickPeriod from now until Stop or the tracker goes.
  void Start();
  void Stop();

  // The whole tick: polls the speed, computes and shows the shift, re-bases Doppler Sync
  // if the shift's inputs changed since the previous tick, runs Doppler Sync, and counts
  // the next tick's 500 ms from its end.
  void OnTimer();

  // The part of the tick after the Moon computation: takes `doppler` (Hz) as the current
  // shift, shows it and, with Doppler Sync on, sends the steps due (at most 249).
  void ApplyDoppler(double doppler);
  // The same with a transmit correction too, as the constant-on-Moon mode has.
  void ApplyShifts(const ModeShifts& shifts);

  // Opens the ephemeris file (empty `path`: kDefaultEphemerisFile) for the precise Moon at
  // `height` metres above the ellipsoid; call after loading the settings and after the
  // setup dialog. A file that cannot serve shows in PreciseStatusText at the next tick
  // that wants the precise Moon.
  PreciseStatus OpenPrecise(FileMapper& mapper, const std::string& path, double height);

  // For the setup dialog: the latest reason the precise Moon could not serve, or which
  // file serves it; empty while the setting is off.
  const std::string& PreciseStatusText() const { return status_text_; }

  CMoonEphemeris& Ephemeris() { return ephemeris_; }

  // Doppler Sync starts afresh from the latest tick's shifts (DopplerState's re-base).
  void Rebase();

  // For a pass chart from `from` (seconds since 1970): the precise Moon while the setting
  // asks for it and the file serves that instant (`precise` set), else the analytic theory.
  // On the user-interface thread, between ticks; the tick computes afresh after it.
  MoonModel& ChartModel(std::int64_t from, bool& precise);

 private:
  // What the shift is computed from besides the time. Compared exactly: any change, even
  // a NaN that stays a NaN, re-bases, which at worst drops a fraction of a hertz.
  struct ShiftInputs {
    double frequency = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    bool precise = false;  // the precise Moon served, not the analytic theory
    double height = 0.0;   // the station's, as the precise Moon was opened with; 0 otherwise
    DopplerMode mode = DopplerMode::kOwnEcho;
    // In the DX mode only: the DX station.
    bool has_dx = false;
    double dx_latitude = 0.0;
    double dx_longitude = 0.0;
    bool operator==(const ShiftInputs&) const = default;
  };

  // Returns what this computation used; sets shifts_.
  ShiftInputs ComputeMoon();
  // The pointing panel's figures for this tick; searches for the next mutual change when due.
  void UpdatePointing(MoonModel& model, std::int64_t now, bool precise, const StationPlace& me,
                      const std::optional<GeoPosition>& dx);
  void RebaseOn(const ModeShifts& shifts);
  void SendOwedSteps();

  DopplerState& state_;
  LinkState& link_;
  const Settings& settings_;
  const bool& doppler_sync_on_;
  const Clock& clock_;
  std::unique_ptr<Timer> tick_;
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
  ModeShifts shifts_;        // of the latest tick
  Pointing pointing_;
  // The next mutual change is searched for again after this instant, or when what it was
  // searched for changes.
  std::int64_t search_again_ = 0;
  struct SearchInputs {
    double latitude = 0.0, longitude = 0.0, dx_latitude = 0.0, dx_longitude = 0.0;
    bool has_dx = false, precise = false;
    bool operator==(const SearchInputs&) const = default;
  };
  std::optional<SearchInputs> searched_;
  std::array<char, 4 * kMaxStepsPerTick + 5 * kMaxStepsPerTick> run_{};
};

}  // namespace orvalin
