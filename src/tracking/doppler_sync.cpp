#include "tracking/doppler_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// A Doppler Sync step needs the shift to have drifted by a whole hertz.
constexpr double kSyncThresholdHz = 1.0;

// Whole hertz of one step must fit the 32-bit count; anything beyond is no real shift.
constexpr double kLargestStep = 2147483647.0;

// The Doppler Sync account of one VFO.
struct SyncAccount {
  double current;
  double& applied;
  double& carry;
  std::int64_t& owed;
};

void SyncStep(const SyncAccount& a) {
  const double drift = std::fabs(a.current - a.applied);
  if (!(drift >= kSyncThresholdHz))
    return;  // also when not a number

  const double total = (a.carry + a.current) - a.applied;
  const double whole = std::trunc(total);
  // A shift of two thousand million hertz or more (a corrupt frequency) is not followed.
  if (!(std::fabs(whole) <= kLargestStep))
    return;

  const auto n = static_cast<std::int32_t>(whole);
  a.applied = a.current;
  a.carry = total - n;
  a.owed += n;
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
                         SerialPort& port)
    : state_(state), link_(link), on_(on), port_(port) {}

void DopplerSync::Follow(const ModeShifts& shifts) {
  state_.CurrentDoppler = shifts.receive_hz;
  state_.CurrentTransmitDoppler = shifts.transmit_hz;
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
  SyncStep({state_.CurrentDoppler, state_.AppliedDoppler, state_.DopplerCarry, state_.DopplerOwed});
  SyncStep({state_.CurrentTransmitDoppler, state_.AppliedTransmitDoppler, state_.TransmitCarry,
            state_.TransmitOwed});
  SendOwedSteps();
}

// Steps still owed stay owed while a split or resync sets that VFO, for the first tick after
// it has ended.
void DopplerSync::SendOwedSteps() {
  std::size_t length = 0;
  if (!state_.StepsHeld)
    length += TakeSteps(state_.DopplerOwed, k3::kStepUp, k3::kStepDown, run_.data());
  if (!state_.TransmitStepsHeld) {
    length += TakeSteps(state_.TransmitOwed, k3::kStepUpB, k3::kStepDownB, run_.data() + length);
  }
  SendCat(port_, std::string_view(run_.data(), length));
}

}  // namespace orvalin
