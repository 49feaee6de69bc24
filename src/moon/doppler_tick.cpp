#include "moon/doppler_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// A Doppler Sync step needs the shift to have drifted by a whole hertz.
constexpr double kSyncThresholdHz = 1.0;

// Whole hertz of one step must fit the 32-bit count; anything beyond is no real shift.
constexpr double kLargestStep = 2147483647.0;

}  // namespace

DopplerTracker::DopplerTracker(DopplerState& state, LinkState& link, const SettingsRecord& settings,
                               const Clock& clock, EventLoop& loop, Controls& controls,
                               SerialPort& port)
    : state_(state),
      link_(link),
      settings_(settings),
      clock_(clock),
      loop_(loop),
      controls_(controls),
      port_(port) {}

void DopplerTracker::OnTimer(int id) {
  loop_.KillTimer(id);
  if (link_.SpeedPollPending)
    SendCat(port_, k3::kSpeedQuery);

  // Read anew every tick: the setup dialog may have changed them.
  const double frequency = settings_.Frequency;
  const double latitude = settings_.Latitudine;
  const double longitude = settings_.Longitudine;

  const UtcFields utc = BreakDownUtc(clock_.NowUtc().seconds);
  double topo_ra = 0.0, topo_dec = 0.0, lst = 0.0, hour_angle = 0.0;
  double gal_lon = 0.0, gal_lat = 0.0, range_rate = 0.0, distance = 0.0;
  ephemeris_.Compute(utc.year, utc.month, utc.day, UtHours(utc), longitude, latitude, topo_ra,
                     topo_dec, lst, hour_angle, ephemeris_.Azimuth, ephemeris_.Elevation, gal_lon,
                     gal_lat, range_rate, distance);
  ephemeris_.Doppler = TwoWayDopplerHz(range_rate, frequency);
  ephemeris_.Distance = distance;

  ApplyDoppler(ephemeris_.Doppler);
  loop_.SetTimer(id, kDopplerTickPeriod);
}

void DopplerTracker::ApplyDoppler(double doppler) {
  state_.CurrentDoppler = doppler;

  // Large enough for any double in "%4.0f", so the figure is never cut.
  char text[320];
  const int length = std::snprintf(text, sizeof text, "%4.0f", state_.CurrentDoppler);
  const auto shown = static_cast<std::size_t>(std::clamp(length, 0, int{sizeof text} - 1));
  controls_.SetText(kDopplerDisplay, std::string_view(text, shown));

  if (!settings_.DopplerSyncOn) {
    state_.AppliedDoppler = state_.CurrentDoppler;
    return;
  }
  SyncStep();
  SendOwedSteps();
}

void DopplerTracker::SyncStep() {
  const double drift = std::fabs(state_.CurrentDoppler - state_.AppliedDoppler);
  if (!(drift >= kSyncThresholdHz))
    return;  // also when not a number

  const double total = (state_.DopplerCarry + state_.CurrentDoppler) - state_.AppliedDoppler;
  const double whole = std::trunc(total);
  // A shift of two thousand million hertz or more (a corrupt frequency) is not followed.
  if (!(std::fabs(whole) <= kLargestStep))
    return;

  const auto n = static_cast<std::int32_t>(whole);
  state_.AppliedDoppler = state_.CurrentDoppler;
  state_.DopplerCarry = total - n;
  state_.DopplerOwed += n;
}

void DopplerTracker::SendOwedSteps() {
  const std::int64_t count =
      std::clamp<std::int64_t>(state_.DopplerOwed, -kMaxStepsPerTick, kMaxStepsPerTick);
  const std::string_view step = count > 0 ? k3::kStepUp : k3::kStepDown;
  const std::size_t steps = static_cast<std::size_t>(count > 0 ? count : -count);
  for (std::size_t i = 0; i < steps; ++i) {
    std::memcpy(run_.data() + i * step.size(), step.data(), step.size());
  }
  state_.DopplerOwed -= count;
  SendCat(port_, std::string_view(run_.data(), steps * step.size()));
}

}  // namespace orvalin
