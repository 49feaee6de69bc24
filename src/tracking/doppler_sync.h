// Doppler Sync: follows the shift by stepping the receive VFO one hertz per "UP0;" /
// "DN0;", and with a transmit correction (the constant-on-Moon and full-Doppler modes) VFO
// B by its drift ("UPB0;" / "DNB0;"). Each VFO has its account in DopplerState: the shift
// followed, how far the VFO has been moved, the fraction of a hertz carried and the whole
// hertz not sent yet.
//
// A VFO is stepped when the shift has moved more than half a hertz (and a little, against
// the forecast's noise) from where the VFO sits, by the nearest whole hertz, so it stays
// within about half a hertz of the shift. Each tick brings the shift and its rate; between
// ticks a timer of its own steps the VFO at the instants the forecast shift crosses the
// next half hertz, at most kMostStepsPerSecond times a second besides the ticks' own
// steps, and carries CurrentDoppler
// (and CurrentTransmitDoppler) forward with the forecast. A step costs 4 bytes ("UP0;", 5
// for VFO B), about 1 ms of the 38400-baud line.
//
// Doppler Sync counts from the tick of its box; after Split TX, from the press, even when
// the box is ticked later (DopplerState::CountFromSplit). While a split or resync sets a
// VFO (DopplerState::StepsHeld, TransmitStepsHeld) its steps stay owed for the first tick
// after it, and so do the steps of a run too long for one write (catching up after a jump):
// neither is stepped between ticks. While the link is down no steps are sent and none are
// owed. A failed write is ignored (SendCat): the state has moved on, so hertz the port did
// not take are not sent again. Never allocates. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "moon/eme_doppler.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "radio/link_state.h"
#include "tracking/doppler_state.h"

namespace orvalin {

// One run of Doppler Sync steps is at most 249 commands (996 bytes) in one write, and as
// many of VFO B (1245 bytes) in the constant-on-Moon mode.
inline constexpr int kMaxStepsPerTick = 249;

// Between ticks, steps go out at most this often (above 20 Hz a second, which no band up to
// 47 GHz reaches, a step moves the VFO by more than one hertz).
inline constexpr int kMostStepsPerSecond = 20;

// Where a tick's shifts are heading: their rates and the instant they were computed for,
// in milliseconds since 1970 (the analytic theory's whole second).
struct ShiftTrend {
  double receive_hz_per_s = 0.0;
  double transmit_hz_per_s = 0.0;
  std::int64_t at_ms = 0;
};

class DopplerSync {
 public:
  // `on` is the main window's box, read at every call; all must outlive this object.
  DopplerSync(DopplerState& state, const LinkState& link, const bool& on, SerialPort& port,
              const Clock& clock, EventLoop& loop);

  // Takes the tick's shifts as the current ones and, with Sync on and the link up, sends
  // the steps due now (at most kMaxStepsPerTick per VFO) and schedules the next step along
  // `trend`. Without a trend (rates of zero) nothing is scheduled. With `rebase` Sync counts
  // its steps afresh from the shifts of this instant (DopplerState's re-base).
  void Follow(const ModeShifts& shifts, const ShiftTrend& trend = {}, bool rebase = false);

  // Whether steps may go out now (the box ticked, the link up): only then is a trend used.
  bool Stepping() const { return on_ && !link_.LinkDown; }

 private:
  void OnStepTimer();
  // The shifts forecast for the instant along the latest tick's trend.
  ModeShifts Forecast(std::int64_t now_ms) const;
  // Both return whether any step went out.
  bool StepAt(const ModeShifts& due);
  bool SendOwedSteps();
  void ScheduleNextStep(std::int64_t now_ms);
  std::int64_t NowMs() const;

  DopplerState& state_;
  const LinkState& link_;
  const bool& on_;
  SerialPort& port_;
  const Clock& clock_;
  ModeShifts anchor_;  // the latest tick's shifts, forecast along trend_
  ShiftTrend trend_;
  std::int64_t last_step_ms_ = 0;  // when the step timer last stepped
  std::unique_ptr<Timer> step_timer_;
  std::array<char, 4 * kMaxStepsPerTick + 5 * kMaxStepsPerTick> run_{};
};

}  // namespace orvalin
