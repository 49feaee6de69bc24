#include "tracking/doppler_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "moon/light_path.h"
#include "moon/pass_chart.h"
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

// The modes whose shifts come from the one-way legs rather than the own echo.
bool UsesLegs(DopplerMode mode) {
  return mode == DopplerMode::kDx || mode == DopplerMode::kConstantOnMoon ||
         mode == DopplerMode::kFullToDx;
}

// How far ahead the next opening or closing of the mutual window is looked for, and how
// often the search is made again when it found none.
constexpr std::int64_t kMutualHorizonSeconds = 2 * 86400;
constexpr std::int64_t kSearchAgainSeconds = 15 * 60;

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

// The Doppler Sync account of one VFO: the shift followed, how far the VFO has been moved,
// the fraction of a hertz carried, and the whole hertz not sent yet.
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

DopplerTracker::DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                               const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                               DopplerView& view, SerialPort& port, AstronomyWorker& worker)
    : state_(state),
      link_(link),
      settings_(settings),
      doppler_sync_on_(doppler_sync_on),
      clock_(clock),
      loop_(loop),
      tick_(loop.CreateTimer([this] { OnTimer(); })),
      view_(view),
      port_(port),
      worker_(worker) {
  status_text_.reserve(kStatusCapacity);
}

PreciseStatus DopplerTracker::OpenPrecise(FileMapper& mapper, const std::string& path,
                                          double height) {
  precise_.SetStationHeight(height);
  precise_height_ = height;
  std::string file = path.empty() ? std::string(kDefaultEphemerisFile) : path;
  PreciseStatus status = precise_.Open(mapper, file);
  // A file set by hand that is not there leaves the default file to serve, when it does.
  if (status == PreciseStatus::kNoFile && file != kDefaultEphemerisFile &&
      precise_.Open(mapper, kDefaultEphemerisFile) == PreciseStatus::kReady) {
    file = kDefaultEphemerisFile;
    status = PreciseStatus::kReady;
  }
  // The worker's models serve from the same file as the tick's.
  worker_.Submit(AstronomyWorker::Kind::kOpen, [&mapper, file, height](AstronomyModels& models) {
    models.OpenPrecise(mapper, file, height);
  });
  ready_text_.clear();
  no_file_text_.clear();
  if (status == PreciseStatus::kReady) {
    const JplLayout& layout = precise_.Layout();
    ready_text_ = "Precise ephemeris: DE" + std::to_string(layout.number) + ", " +
                  std::to_string(YearOfJulianDate(layout.start_jd)) + "\u2013" +
                  std::to_string(YearOfJulianDate(layout.end_jd)) + ", " + file;
  } else if (status == PreciseStatus::kNoFile) {
    no_file_text_ = "Precise ephemeris: no file at " + file + ", using the analytic theory";
  }
  return status;
}

void DopplerTracker::Start() {
  tick_->Start(kDopplerTickPeriod);
}

void DopplerTracker::Stop() {
  tick_->Stop();
}

void DopplerTracker::OnTimer() {
  tick_->Stop();
  if (link_.SpeedPollPending)
    SendCat(port_, k3::kSpeedQuery);

  const ShiftInputs inputs = ComputeMoon();
  if (inputs_ && inputs.ChangedFrom(*inputs_))
    RebaseOn(shifts_);
  inputs_ = inputs;
  ApplyShifts(shifts_);
  view_.ShowPointing(pointing_);
  tick_->Start(kDopplerTickPeriod);
}

void DopplerTracker::RequestChart(PassChartRequest request, ChartDone done) {
  const bool precise_wanted = PreciseWanted(settings_);
  worker_.Submit(AstronomyWorker::Kind::kChart,
                 [&loop = loop_, alive = std::weak_ptr<DopplerTracker*>(alive_), request,
                  precise_wanted, done = std::move(done)](AstronomyModels& models) mutable {
                   bool precise = false;
                   MoonModel& model = models.For(request.from, precise_wanted, precise);
                   request.me.height = precise ? models.Height() : 0.0;
                   auto chart = std::make_shared<PassChart>(ComputePassChart(model, request));
                   loop.Post([alive, chart, precise, done = std::move(done)] {
                     if (alive.lock())
                       done(*chart, precise);
                   });
                 });
}

DopplerTracker::ShiftInputs DopplerTracker::ComputeMoon() {
  // Read anew every tick: the setup dialog may have changed them, the K3 its band.
  const WorkingFrequency working = Working();
  const double frequency = working.hz;
  const double latitude = settings_.Latitudine;
  const double longitude = settings_.Longitudine;
  const bool precise_wanted = PreciseWanted(settings_);
  const DopplerMode mode = DopplerModeOf(settings_.DopplerMode).value_or(DopplerMode::kOwnEcho);
  const std::optional<GeoPosition> dx = LocatorCentre(settings_.DxGrid);

  const UtcNow now = clock_.NowUtc();
  const UtcFields utc = BreakDownUtc(now.seconds);
  // The analytic theory keeps its whole seconds. The precise Doppler at 10 GHz moves by up
  // to 1.6 Hz in a second, so it gets the milliseconds too.
  const double precise_hours = UtHours(utc) + now.milliseconds / kMillisecondsPerHour;
  std::string_view notice;
  MoonModel& model =
      selector_.Select(precise_wanted, utc.year, utc.month, utc.day, precise_hours, notice);
  const bool precise = &model == &precise_;

  const StationPlace me{latitude, longitude, precise ? precise_height_ : 0.0};
  const double hours = precise ? precise_hours : UtHours(utc);
  UpdatePointing(now.seconds, precise, me, dx);
  const PathRates legs = UsesLegs(mode)
                             ? PathRatesAt(model, utc.year, utc.month, utc.day, hours, me, dx)
                             : PathRates{};
  // Last, so that the model's latest computation is this station's at this instant.
  const PairSight pair = ObservePair(model, utc.year, utc.month, utc.day, hours, me, dx);
  shifts_ = ShiftsFor(mode, frequency, pair.me.range_rate, legs);
  ephemeris_.Azimuth = pair.me.azimuth;
  ephemeris_.Elevation = pair.me.elevation;
  ephemeris_.Doppler = shifts_.receive_hz;
  ephemeris_.Distance = pair.distance;

  pointing_.now = now.seconds;
  pointing_.mode = mode;
  pointing_.precise = precise;
  pointing_.me = pair.me;
  pointing_.dx = pair.dx;
  pointing_.mutual = pair.Mutual();
  pointing_.path_loss_db = PathLossOverPerigeeDb(pair.distance);

  if (!precise_wanted) {
    status_text_.clear();
  } else if (precise) {
    if (status_text_ != ready_text_)
      status_text_.assign(ready_text_);
  } else if (!notice.empty()) {
    // Not found: where it was looked for.
    const bool no_file = notice == PreciseFallbackText(PreciseStatus::kNoFile);
    status_text_.assign(no_file && !no_file_text_.empty() ? std::string_view(no_file_text_)
                                                          : notice);
  }
  ShiftInputs inputs{frequency, working.band, working.source == FrequencySource::kRadio, latitude,
                     longitude, precise,      precise ? precise_height_ : 0.0,           mode};
  if (NeedsDxStation(mode) && dx) {
    inputs.has_dx = true;
    inputs.dx_latitude = dx->latitude_deg;
    inputs.dx_longitude = dx->longitude_deg;
  }
  return inputs;
}

bool DopplerTracker::ShiftInputs::ChangedFrom(const ShiftInputs& before) const {
  if (band != before.band || (!from_radio && frequency != before.frequency))
    return true;
  ShiftInputs same_frequency = *this;
  same_frequency.frequency = before.frequency;
  same_frequency.from_radio = before.from_radio;
  return !(same_frequency == before);
}

void DopplerTracker::UpdatePointing(std::int64_t now, bool precise, const StationPlace& me,
                                    const std::optional<GeoPosition>& dx) {
  SearchInputs inputs{me.latitude, me.longitude, 0.0, 0.0, dx.has_value(), precise};
  if (dx) {
    inputs.dx_latitude = dx->latitude_deg;
    inputs.dx_longitude = dx->longitude_deg;
  }
  const bool passed = pointing_.next_change ? now >= *pointing_.next_change : now >= search_again_;
  if (searched_ == inputs && (searching_ || !passed))
    return;
  searched_ = inputs;
  search_again_ = now + kSearchAgainSeconds;
  if (!dx) {
    // Nothing to search for; no stale answer may arrive after this.
    ++search_;
    searching_ = false;
    pointing_.next_change.reset();
    return;
  }
  searching_ = true;
  worker_.Submit(
      AstronomyWorker::Kind::kMutualSearch,
      [&loop = loop_, alive = std::weak_ptr<DopplerTracker*>(alive_), search = ++search_, now,
       precise, me, dx](AstronomyModels& models) {
        bool served = false;
        MoonModel& model = models.For(now, precise, served);
        // The state now, at the instant the search starts from.
        const UtcFields utc = BreakDownUtc(now);
        const bool mutual_now =
            ObservePair(model, utc.year, utc.month, utc.day, UtHours(utc), me, dx).Mutual();
        const std::optional<std::int64_t> next =
            NextMutualChangeAfter(model, now, mutual_now, me, dx, kMutualHorizonSeconds);
        loop.Post([alive, search, next] {
          if (const std::shared_ptr<DopplerTracker*> tracker = alive.lock())
            (*tracker)->OnSearched(search, next);
        });
      });
}

void DopplerTracker::OnSearched(std::uint64_t search, std::optional<std::int64_t> next_change) {
  if (search != search_)
    return;
  searching_ = false;
  pointing_.next_change = next_change;
  view_.ShowPointing(pointing_);
}

void DopplerTracker::Rebase() {
  RebaseOn(ModeShifts{state_.CurrentDoppler, state_.CurrentTransmitDoppler});
}

void DopplerTracker::RebaseOn(const ModeShifts& shifts) {
  state_.RebaseReceive(shifts.receive_hz);
  state_.RebaseTransmit(shifts.transmit_hz);
}

void DopplerTracker::ApplyDoppler(double doppler) {
  ApplyShifts(ModeShifts{doppler, 0.0, doppler});
}

void DopplerTracker::ApplyShifts(const ModeShifts& shifts) {
  state_.CurrentDoppler = shifts.receive_hz;
  state_.CurrentTransmitDoppler = shifts.transmit_hz;

  // Large enough for any double in "%4.0f", so the figure is never cut.
  char text[320];
  int length = std::snprintf(text, sizeof text, "%4.0f", shifts.figure_hz);
  if (std::isnan(shifts.figure_hz) && NeedsDxStation(pointing_.mode) && !pointing_.dx)
    length = std::snprintf(text, sizeof text, "----");
  const auto shown = static_cast<std::size_t>(std::clamp(length, 0, int{sizeof text} - 1));
  view_.ShowDoppler(std::string_view(text, shown));

  if (link_.LinkDown)
    state_.CountFromSplit = false;
  if (!doppler_sync_on_ || link_.LinkDown) {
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
void DopplerTracker::SendOwedSteps() {
  std::size_t length = 0;
  if (!state_.StepsHeld)
    length += TakeSteps(state_.DopplerOwed, k3::kStepUp, k3::kStepDown, run_.data());
  if (!state_.TransmitStepsHeld) {
    length += TakeSteps(state_.TransmitOwed, k3::kStepUpB, k3::kStepDownB, run_.data() + length);
  }
  SendCat(port_, std::string_view(run_.data(), length));
}

}  // namespace orvalin
