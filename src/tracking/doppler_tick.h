// The main window's 500 ms tick: the Moon's Doppler shift at the working frequency, its
// display, the CW speed poll while the link is unconfirmed, and Doppler Sync, which
// follows the shift by stepping the receive VFO one hertz per "UP0;" / "DN0;".
//
// The shift is that of the DopplerMode setting (moon/eme_doppler.h): the own echo (0, and
// any other value), the DX station's signal (1; needs a valid DxGrid, else no number, and
// Doppler Sync waits), constant on the Moon (2) or full Doppler to DX (3, needs DxGrid as
// 1 does), where Doppler Sync also steps the transmit VFO B ("UPB0;" / "DNB0;") by the
// transmit correction's drift, or none (4: the echo's figure, no VFO followed). The DX
// signal and the halves of 2 and 3 come from the one-way legs (moon/light_path.h). Each tick also
// shows the pointing panel: the Moon from this station and from the DX station (the centre
// of DxGrid's square), whether both see it, and when that next changes (searched by the
// minute over two days, only when the last answer has passed or its inputs changed, on the
// astronomy worker: the panel keeps the last answer until the new one comes back).
//
// The frequency is the working frequency (radio/working_frequency.h): VFO A as the K3
// reports it on a band from 6 m up, else Setup's.
//
// Doppler Sync follows the drift of the echo only. When what the shift is computed from
// changes (the band the K3 is on, Setup's frequency while it serves, the station's
// position or height, the Moon model in use), the shift jumps without the echo having moved: the
// tick then re-bases, counting later steps from the new shift and dropping steps still owed and the
// carried fraction, for the receive and the transmit accounts alike (so does a new mode, or in the
// DX mode a new DX station), whatever made the change (the setup dialog or any later source). While
// a split or resync sets VFO A and reads it back (DopplerState::StepsHeld), the steps due stay owed
// and go out with the first tick after it.
//
// Doppler Sync counts from the tick of its box; after Split TX, from the press, even when
// the box is ticked later (DopplerState::CountFromSplit): its first steps then catch up the
// drift since the press, which is what puts the echo on VFO A.
//
// While the link is down (LinkState::LinkDown: the port could not be opened, or the device
// went away) no steps are sent and none are owed: the shift is followed as with Doppler
// Sync off. When the link comes back the window calls Rebase, so no step of before the
// loss is sent; the radio's VFO stays where it was, and Resync RX puts it on the echo.
//
// The Moon comes from the precise ephemeris whenever the open file serves the instant,
// unless the operator turned the PreciseEphemeris setting off (PreciseWanted); otherwise
// the analytic theory stands in and the reason becomes the precise status. The DX station is
// computed with the same model, on the ellipsoid.
//
// Everything runs on the user-interface thread, except the jobs handed to the astronomy
// worker (moon/astronomy_worker.h), whose results come back through the event loop. Failed
// writes are ignored (SendCat): the state has moved on already, so hertz the port did not
// take are not sent again. Nothing here allocates, except OpenPrecise, RequestChart and a
// tick that hands a search to the worker.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/astronomy_worker.h"
#include "tracking/doppler_state.h"
#include "views/doppler_view.h"
#include "moon/eme_doppler.h"
#include "moon/maidenhead.h"
#include "moon/moon_ephemeris.h"
#include "moon/moon_model_selector.h"
#include "moon/pass_chart.h"
#include "moon/precise_moon.h"
#include "moon/station_pair.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/mapped_file.h"
#include "platform/serial_port.h"
#include "radio/cat_dispatcher.h"
#include "radio/working_frequency.h"
#include "settings/settings.h"

namespace orvalin {

inline constexpr std::chrono::milliseconds kDopplerTickPeriod{500};

// One run of Doppler Sync steps is at most 249 commands (996 bytes) in one write, and as
// many of VFO B (1245 bytes) in the constant-on-Moon mode.
inline constexpr int kMaxStepsPerTick = 249;

class DopplerTracker {
 public:
  // Reads Setup's frequency, the station and PreciseEphemeris from `settings`, VFO A from
  // `link`, and whether Doppler Sync is on from `doppler_sync_on` (the main window's box),
  // at every tick. `worker` must outlive the tracker's jobs (stop it after the tracker is
  // gone).
  DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                 const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                 DopplerView& view, SerialPort& port, AstronomyWorker& worker);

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
  // `height` metres above the ellipsoid, for the tick and (through a job) for the worker;
  // call after loading the settings and after the setup dialog. `mapper` must outlive the
  // worker's jobs. A `path` with no file behind it leaves kDefaultEphemerisFile to serve
  // when that one does. A file that cannot serve shows in PreciseStatusText at the next
  // tick that wants the precise Moon.
  PreciseStatus OpenPrecise(FileMapper& mapper, const std::string& path, double height);

  // For the setup dialog: the latest reason the precise Moon could not serve (with the
  // file looked for when there was none), or which file serves it; empty while the
  // setting is off.
  const std::string& PreciseStatusText() const { return status_text_; }

  CMoonEphemeris& Ephemeris() { return ephemeris_; }

  // What the tick computes for now: VFO A as the K3 reported it, or Setup's frequency
  // (radio/working_frequency.h).
  WorkingFrequency Working() const { return WorkingFrequencyOf(link_.VfoAHz, settings_.Frequency); }

  // Doppler Sync starts afresh from the latest tick's shifts (DopplerState's re-base).
  void Rebase();

  // A pass chart computed on the worker: with the precise Moon while the setting asks for
  // it and the file serves `request.from` (this station then at its height; `precise` true),
  // else with the analytic theory. Returns at once; `done` runs later on the user-interface
  // thread, and not at all once the tracker is gone.
  using ChartDone = std::function<void(const PassChart& chart, bool precise)>;
  void RequestChart(PassChartRequest request, ChartDone done);

 private:
  // What the shift is computed from besides the time. Compared exactly (ChangedFrom): any
  // change, even a NaN that stays a NaN, re-bases, which at worst drops a fraction of a
  // hertz; but VFO A moving within its band (Doppler Sync's own steps, tuning across a
  // segment, the first report on Setup's band) moves the shift as the echo's would, by
  // under a hertz, and does not.
  struct ShiftInputs {
    double frequency = 0.0;  // the working frequency
    const AmateurBand* band = nullptr;
    bool from_radio = false;  // VFO A as the K3 reported it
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
    bool ChangedFrom(const ShiftInputs& before) const;
  };

  // Returns what this computation used; sets shifts_.
  ShiftInputs ComputeMoon();
  // The pointing panel's next mutual change: hands a search to the worker when due.
  void UpdatePointing(std::int64_t now, bool precise, const StationPlace& me,
                      const std::optional<GeoPosition>& dx);
  // A search's answer, back on the user-interface thread; a stale one (of an earlier
  // submission) is dropped.
  void OnSearched(std::uint64_t search, std::optional<std::int64_t> next_change);
  void RebaseOn(const ModeShifts& shifts);
  void SendOwedSteps();

  DopplerState& state_;
  LinkState& link_;
  const Settings& settings_;
  const bool& doppler_sync_on_;
  const Clock& clock_;
  EventLoop& loop_;  // the worker's answers come back through it
  std::unique_ptr<Timer> tick_;
  DopplerView& view_;
  SerialPort& port_;
  AstronomyWorker& worker_;
  CMoonEphemeris ephemeris_;
  AnalyticMoonModel analytic_{ephemeris_};
  CPreciseMoonEphemeris precise_;
  MoonModelSelector selector_{analytic_, precise_};
  double precise_height_ = 0.0;  // as given to OpenPrecise
  // Of the previous tick; none before the first, whose shift counts from AppliedDoppler.
  std::optional<ShiftInputs> inputs_;
  std::string ready_text_;    // what the status says while the precise Moon serves
  std::string no_file_text_;  // and where the file was looked for, when there was none
  std::string status_text_;   // capacity kept for every text, so ticks do not allocate
  ModeShifts shifts_;         // of the latest tick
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
  std::uint64_t search_ = 0;  // the latest search handed to the worker
  bool searching_ = false;    // and its answer has not come back
  // The worker's answers reach the tracker only while it lives.
  std::shared_ptr<DopplerTracker*> alive_ = std::make_shared<DopplerTracker*>(this);
  std::array<char, 4 * kMaxStepsPerTick + 5 * kMaxStepsPerTick> run_{};
};

}  // namespace orvalin
