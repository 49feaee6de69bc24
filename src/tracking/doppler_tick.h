// The main window's 500 ms tick: the CW speed poll while the link is unconfirmed, the
// Moon's Doppler shift at the working frequency and its figure, then the pointing panel
// (tracking/pointing_panel.h) and Doppler Sync (tracking/doppler_sync.h).
//
// The shift is that of the DopplerMode setting (moon/eme_doppler.h): the own echo (0, and
// any other value), the DX station's signal (1; needs a valid DxGrid, else the figure is
// "----" and Doppler Sync waits), constant on the Moon (2) or full Doppler to DX (3, needs
// DxGrid as 1 does), which add a transmit correction, or none (4: the echo's figure, no VFO
// followed). The frequency is the working frequency (radio/working_frequency.h): VFO A as
// the K3 reports it on a band from 6 m up, else Setup's.
//
// Doppler Sync follows the drift of the echo only. When what the shift is computed from
// changes (the band the K3 is on, Setup's frequency while it serves, the station's position
// or height, the Moon model in use, the mode, in the DX modes the DX station), the shift
// jumps without the echo having moved: the tick then re-bases (DopplerState), for the receive
// and the transmit accounts alike, whatever made the change. When the link comes back the
// window calls Rebase, so no step of before the loss is sent.
//
// The Moon comes from the precise ephemeris whenever the open file serves the instant,
// unless the operator turned PreciseEphemeris off; otherwise the analytic theory stands in
// and the reason becomes the precise status (tracking/ephemeris_status.h). The DX station
// is computed with the same model, on the ellipsoid.
//
// Everything runs on the user-interface thread, except the jobs handed to the astronomy
// worker (moon/astronomy_worker.h), whose results come back through the event loop. Nothing
// here allocates, except OpenPrecise, RequestChart and a tick that hands a search to the
// worker.
#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/astronomy_worker.h"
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
#include "tracking/doppler_state.h"
#include "tracking/doppler_sync.h"
#include "tracking/ephemeris_status.h"
#include "tracking/pointing_panel.h"
#include "views/doppler_view.h"

namespace orvalin {

inline constexpr std::chrono::milliseconds kDopplerTickPeriod{500};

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
  // The same with a transmit correction too, as the constant-on-Moon mode has, with the
  // shifts' trend, along which Doppler Sync steps until the next tick, and whether what the
  // shifts are computed from changed (`rebase`).
  void ApplyShifts(const ModeShifts& shifts, const ShiftTrend& trend = {}, bool rebase = false);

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
  const std::string& PreciseStatusText() const { return ephemeris_status_.Text(); }

  CMoonEphemeris& Ephemeris() { return ephemeris_; }

  // What the tick computes for now: VFO A as the K3 reported it, or Setup's frequency
  // (radio/working_frequency.h).
  WorkingFrequency Working() const {
    return WorkingFrequencyOf(link_.Readings.vfo_a_hz.value, settings_.Frequency);
  }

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

  // Returns what this computation used; sets shifts_ and trend_.
  ShiftInputs ComputeMoon();

  DopplerState& state_;
  LinkState& link_;
  const Settings& settings_;
  const Clock& clock_;
  EventLoop& loop_;  // the worker's answers come back through it
  std::unique_ptr<Timer> tick_;
  DopplerView& view_;
  SerialPort& port_;
  AstronomyWorker& worker_;
  CMoonEphemeris ephemeris_;
  AnalyticMoonModel analytic_{ephemeris_};
  PreciseMoonModel precise_;
  MoonModelSelector selector_{analytic_, precise_};
  double precise_height_ = 0.0;  // as given to OpenPrecise
  // Of the previous tick; none before the first, whose shift counts from AppliedDoppler.
  std::optional<ShiftInputs> inputs_;
  ModeShifts shifts_;  // of the latest tick
  ShiftTrend trend_;   // of the latest tick
  // The figure shown: its whole hertz, or the dashes of a DX mode without a DX station.
  double shown_whole_ = std::nan("");
  bool shown_dashes_ = false;
  DopplerSync sync_;
  PointingPanel panel_;
  EphemerisStatus ephemeris_status_;
  // The worker's answers reach the tracker only while it lives.
  std::shared_ptr<DopplerTracker*> alive_ = std::make_shared<DopplerTracker*>(this);
};

}  // namespace orvalin
