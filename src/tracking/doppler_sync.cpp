#include "tracking/doppler_sync.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// A step is due once the shift lies more than half a hertz from the VFO, and a little more,
// so that the forecast's error met at the next tick (well under a millihertz at 47 GHz)
// cannot step a VFO back and forth at a crossing.
constexpr double kStepBeyondHz = 0.5 + 0.02;

// Whole hertz of one step must fit the 32-bit count; anything beyond is no real shift.
constexpr double kLargestStep = 2147483647.0;

// The shift is forecast at most this far past its tick; beyond two missed ticks it would be
// a guess, so stepping waits for the next tick.
constexpr std::int64_t kLongestForecastMs = 1500;
constexpr std::int64_t kShortestStepWaitMs = 1000 / kMostStepsPerSecond;

// The Doppler Sync account of one VFO. Its VFO sits at the shift applied - carry, owed
// steps included.
struct SyncAccount {
  double current;
  double& applied;
  double& carry;
  std::int64_t& owed;
};

void SyncStep(const SyncAccount& a) {
  const double total = (a.carry + a.current) - a.applied;
  if (!(std::fabs(total) > kStepBeyondHz))
    return;  // also when not a number
  const double whole = std::round(total);
  // A shift of two thousand million hertz or more (a corrupt frequency) is not followed.
  if (!(std::fabs(whole) <= kLargestStep))
    return;

  const auto n = static_cast<std::int32_t>(whole);
  a.applied = a.current;
  a.carry = total - n;
  a.owed += n;
}

// Milliseconds from the trend's instant until the account's forecast shift is next due a
// step; none (NaN) when it is not moving, or its steps wait for a tick.
double NextStepDue(double anchor, double rate, double applied, double carry, std::int64_t owed,
                   bool held) {
  if (held || owed != 0 || !(rate != 0.0))
    return std::nan("");
  const double target = (applied - carry) + (rate > 0 ? kStepBeyondHz : -kStepBeyondHz);
  return (target - anchor) / rate * 1000.0;
}

// Writes at most kMaxStepsPerTick of `owed`'s steps at `out`; returns the bytes written.
std::size_t TakeSteps(std::int64_t& owed, std::string_view up, std::string_view down, char* out) {
  const std::int64_t count = std::clamp<std::int64_t>(owed, -kMaxStepsPerTick, kMaxStepsPerTick);
  const std::string_view step = count > 0 ? up : down;
  const std::size_t steps = static_cast<std::size_t>(count > 0 ? count : -count);
  for (std::size_t i = 0; i < steps; ++i) {
    std::memcpy(out + i * step.size(), step.data(), step.size());
  }
  owed -= count;
  return steps * step.size();
}

}  // namespace

DopplerSync::DopplerSync(DopplerState& state, const LinkState& link, const bool& on,
                         SerialPort& port, const Clock& clock, EventLoop& loop)
    : state_(state),
      link_(link),
      on_(on),
      port_(port),
      clock_(clock),
      step_timer_(loop.CreatePreciseTimer([this] { OnStepTimer(); })) {}

void DopplerSync::Follow(const ModeShifts& shifts, const ShiftTrend& trend, bool rebase) {
  step_timer_->Stop();
  anchor_ = shifts;
  trend_ = trend;
  const std::int64_t now = NowMs();
  const ModeShifts due = Forecast(now);
  state_.CurrentDoppler = due.receive_hz;
  state_.CurrentTransmitDoppler = due.transmit_hz;
  if (rebase) {
    state_.RebaseReceive(due.receive_hz);
    state_.RebaseTransmit(due.transmit_hz);
  }
  if (link_.LinkDown)
    state_.CountFromSplit = false;
  if (!on_ || link_.LinkDown) {
    // Without Sync the count starts at the tick of the box, unless Split TX started it.
    if (!state_.CountFromSplit) {
      state_.AppliedDoppler = state_.CurrentDoppler;
      state_.AppliedTransmitDoppler = state_.CurrentTransmitDoppler;
    }
    return;
  }
  state_.CountFromSplit = false;
  StepAt(due);
  ScheduleNextStep(now);
}

// Box unticked or link lost meanwhile: the next tick sorts it out.
void DopplerSync::OnStepTimer() {
  step_timer_->Stop();
  if (!on_ || link_.LinkDown)
    return;
  const std::int64_t now = NowMs();
  const ModeShifts due = Forecast(now);
  state_.CurrentDoppler = due.receive_hz;
  state_.CurrentTransmitDoppler = due.transmit_hz;
  // Only a timer that stepped spaces the next: one a tick follows may be a few ms away.
  if (StepAt(due))
    last_step_ms_ = now;
  ScheduleNextStep(now);
}

ModeShifts DopplerSync::Forecast(std::int64_t now_ms) const {
  const double seconds =
      static_cast<double>(std::clamp<std::int64_t>(now_ms - trend_.at_ms, 0, kLongestForecastMs)) /
      1000.0;
  ModeShifts due = anchor_;
  due.receive_hz += trend_.receive_hz_per_s * seconds;
  due.transmit_hz += trend_.transmit_hz_per_s * seconds;
  return due;
}

bool DopplerSync::StepAt(const ModeShifts& due) {
  SyncStep({due.receive_hz, state_.AppliedDoppler, state_.DopplerCarry, state_.DopplerOwed});
  SyncStep(
      {due.transmit_hz, state_.AppliedTransmitDoppler, state_.TransmitCarry, state_.TransmitOwed});
  return SendOwedSteps();
}

// Steps still owed stay owed while a split or resync sets that VFO, for the first tick after
// it has ended.
bool DopplerSync::SendOwedSteps() {
  std::size_t length = 0;
  if (!state_.StepsHeld)
    length += TakeSteps(state_.DopplerOwed, k3::kStepUp, k3::kStepDown, run_.data());
  if (!state_.TransmitStepsHeld) {
    length += TakeSteps(state_.TransmitOwed, k3::kStepUpB, k3::kStepDownB, run_.data() + length);
  }
  SendCat(port_, std::string_view(run_.data(), length));
  return length > 0;
}

void DopplerSync::ScheduleNextStep(std::int64_t now_ms) {
  const double due_ms = std::fmin(
      NextStepDue(anchor_.receive_hz, trend_.receive_hz_per_s, state_.AppliedDoppler,
                  state_.DopplerCarry, state_.DopplerOwed, state_.StepsHeld),
      NextStepDue(anchor_.transmit_hz, trend_.transmit_hz_per_s, state_.AppliedTransmitDoppler,
                  state_.TransmitCarry, state_.TransmitOwed, state_.TransmitStepsHeld));
  const auto elapsed = static_cast<double>(now_ms - trend_.at_ms);
  // A crossing already behind is one SyncStep refused (no real shift): nothing to schedule.
  if (!(due_ms > elapsed && due_ms < static_cast<double>(kLongestForecastMs)))
    return;
  // A millisecond past the crossing, so that the forecast then is past it too.
  const auto wait = static_cast<std::int64_t>(std::floor(due_ms - elapsed)) + 1;
  const std::int64_t spaced = last_step_ms_ + kShortestStepWaitMs - now_ms;
  step_timer_->Start(std::chrono::milliseconds(std::max(wait, spaced)));
}

std::int64_t DopplerSync::NowMs() const {
  const UtcNow now = clock_.NowUtc();
  return now.seconds * 1000 + now.milliseconds;
}

}  // namespace orvalin
