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

constexpr double kMillisecondsPerHour = 3600000.0;

// Room for every status text (the reasons and the file's name and years, under 80 bytes),
// so that showing one never allocates.
constexpr std::size_t kStatusCapacity = 128;

// The calendar year of a Julian date of the file's header.
int YearOfJulianDate(double jd) {
  constexpr double kUnixEpochJd = 2440587.5;
  // The header's dates passed the reader's checks; the clamp only keeps the cast defined.
  const double days = std::clamp(jd - kUnixEpochJd, -1e8, 1e8);
  return BreakDownUtc(static_cast<std::int64_t>(std::floor(days * 86400.0))).year;
}

}  // namespace

DopplerTracker::DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                               const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                               DopplerView& view, SerialPort& port)
    : state_(state),
      link_(link),
      settings_(settings),
      doppler_sync_on_(doppler_sync_on),
      clock_(clock),
      loop_(loop),
      view_(view),
      port_(port) {
  status_text_.reserve(kStatusCapacity);
}

PreciseStatus DopplerTracker::OpenPrecise(FileMapper& mapper, const std::string& path,
                                          double height) {
  precise_.SetStationHeight(height);
  precise_height_ = height;
  const PreciseStatus status = precise_.Open(mapper, path.empty() ? kDefaultEphemerisFile : path);
  ready_text_.clear();
  if (status == PreciseStatus::kReady) {
    const JplLayout& layout = precise_.Layout();
    ready_text_ = "Precise ephemeris: DE" + std::to_string(layout.number) + ", " +
                  std::to_string(YearOfJulianDate(layout.start_jd)) + "\u2013" +
                  std::to_string(YearOfJulianDate(layout.end_jd));
  }
  return status;
}

void DopplerTracker::OnTimer(int id) {
  loop_.KillTimer(id);
  if (link_.SpeedPollPending)
    SendCat(port_, k3::kSpeedQuery);

  const ShiftInputs inputs = ComputeMoon();
  if (inputs_ && *inputs_ != inputs)
    RebaseOn(ephemeris_.Doppler);
  inputs_ = inputs;
  ApplyDoppler(ephemeris_.Doppler);
  loop_.SetTimer(id, kDopplerTickPeriod);
}

DopplerTracker::ShiftInputs DopplerTracker::ComputeMoon() {
  // Read anew every tick: the setup dialog may have changed them.
  const double frequency = settings_.Frequency;
  const double latitude = settings_.Latitudine;
  const double longitude = settings_.Longitudine;
  const bool precise_wanted = settings_.PreciseEphemeris != 0;

  const UtcNow now = clock_.NowUtc();
  const UtcFields utc = BreakDownUtc(now.seconds);
  // The analytic theory keeps its whole seconds. The precise Doppler at 10 GHz moves by up
  // to 1.6 Hz in a second, so it gets the milliseconds too.
  const double precise_hours = UtHours(utc) + now.milliseconds / kMillisecondsPerHour;
  std::string_view notice;
  MoonModel& model =
      selector_.Select(precise_wanted, utc.year, utc.month, utc.day, precise_hours, notice);
  const bool precise = &model == &precise_;

  const MoonSighting moon = model.Compute(
      utc.year, utc.month, utc.day, precise ? precise_hours : UtHours(utc), longitude, latitude);
  ephemeris_.Azimuth = moon.azimuth;
  ephemeris_.Elevation = moon.elevation;
  ephemeris_.Doppler = TwoWayDopplerHz(moon.range_rate, frequency);
  ephemeris_.Distance = moon.distance;

  if (!precise_wanted) {
    status_text_.clear();
  } else if (precise) {
    if (status_text_ != ready_text_)
      status_text_.assign(ready_text_);
  } else if (!notice.empty()) {
    status_text_.assign(notice);
  }
  return ShiftInputs{frequency, latitude, longitude, precise, precise ? precise_height_ : 0.0};
}

void DopplerTracker::RebaseOn(double shift) {
  state_.AppliedDoppler = shift;
  state_.DopplerOwed = 0;
  state_.DopplerCarry = 0.0;
}

void DopplerTracker::ApplyDoppler(double doppler) {
  state_.CurrentDoppler = doppler;

  // Large enough for any double in "%4.0f", so the figure is never cut.
  char text[320];
  const int length = std::snprintf(text, sizeof text, "%4.0f", state_.CurrentDoppler);
  const auto shown = static_cast<std::size_t>(std::clamp(length, 0, int{sizeof text} - 1));
  view_.ShowDoppler(std::string_view(text, shown));

  if (!doppler_sync_on_ || link_.LinkDown) {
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
  if (state_.StepsHeld)
    return;  // owed still, for the first tick after the split or resync has ended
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
