#include "tracking/doppler_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "moon/light_path.h"
#include "moon/pass_chart.h"
#include "moon/utc_calendar.h"
#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

constexpr double kMillisecondsPerHour = 3600000.0;

// The shifts' rates come from the shifts this far ahead of the tick's instant.
constexpr double kRateSpanSeconds = 1.0;

// The modes whose shifts come from the one-way legs rather than the own echo.
bool UsesLegs(DopplerMode mode) {
  return mode == DopplerMode::kDx || mode == DopplerMode::kConstantOnMoon ||
         mode == DopplerMode::kFullToDx;
}

// The legs the mode reads, at `hours` of the day `utc`, with `model`.
PathRates LegsAt(MoonModel& model, const UtcFields& utc, double hours, DopplerMode mode,
                 const StationPlace& me, const std::optional<GeoPosition>& dx) {
  return UsesLegs(mode) ? PathRatesAt(model, utc.year, utc.month, utc.day, hours, me, dx)
                        : PathRates{};
}

}  // namespace

DopplerTracker::DopplerTracker(DopplerState& state, LinkState& link, const Settings& settings,
                               const bool& doppler_sync_on, const Clock& clock, EventLoop& loop,
                               DopplerView& view, SerialPort& port, AstronomyWorker& worker)
    : state_(state),
      link_(link),
      settings_(settings),
      clock_(clock),
      loop_(loop),
      tick_(loop.CreateTimer([this] { OnTimer(); })),
      view_(view),
      port_(port),
      worker_(worker),
      sync_(state, link, doppler_sync_on, port, clock, loop),
      panel_(worker, loop, view) {}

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
  ephemeris_status_.Opened(status, file, precise_.Layout());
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
  if (link_.SpeedPolling.Pending())
    SendCat(port_, k3::kSpeedQuery);

  const ShiftInputs inputs = ComputeMoon();
  const bool rebase = inputs_ && inputs.ChangedFrom(*inputs_);
  inputs_ = inputs;
  ApplyShifts(shifts_, trend_, rebase);
  panel_.Show();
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
  panel_.SearchWhenDue(now.seconds, precise, me, dx);
  // The shifts' rates steer Doppler Sync between ticks; without it they are not needed.
  std::optional<ModeShifts> ahead;
  if (sync_.Stepping()) {
    const double later = hours + kRateSpanSeconds / 3600.0;
    const PathRates legs = LegsAt(model, utc, later, mode, me, dx);
    const PairSight pair = ObservePair(model, utc.year, utc.month, utc.day, later, me, {});
    ahead = ShiftsFor(mode, frequency, pair.me.range_rate, legs);
  }
  const PathRates legs = LegsAt(model, utc, hours, mode, me, dx);
  // Last, so that the model's latest computation is this station's at this instant.
  const PairSight pair = ObservePair(model, utc.year, utc.month, utc.day, hours, me, dx);
  shifts_ = ShiftsFor(mode, frequency, pair.me.range_rate, legs);
  trend_ = ShiftTrend{};
  if (ahead) {
    trend_ = ShiftTrend{(ahead->receive_hz - shifts_.receive_hz) / kRateSpanSeconds,
                        (ahead->transmit_hz - shifts_.transmit_hz) / kRateSpanSeconds,
                        now.seconds * 1000 + (precise ? now.milliseconds : 0)};
  }
  ephemeris_.Azimuth = pair.me.azimuth;
  ephemeris_.Elevation = pair.me.elevation;
  ephemeris_.Doppler = shifts_.receive_hz;
  ephemeris_.Distance = pair.distance;

  panel_.Take(now.seconds, mode, precise, pair);
  ephemeris_status_.Update(precise_wanted, precise, notice);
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

void DopplerTracker::Rebase() {
  state_.RebaseReceive(state_.CurrentDoppler);
  state_.RebaseTransmit(state_.CurrentTransmitDoppler);
}

void DopplerTracker::ApplyDoppler(double doppler) {
  ApplyShifts(ModeShifts{doppler, 0.0, doppler});
}

void DopplerTracker::ApplyShifts(const ModeShifts& shifts, const ShiftTrend& trend, bool rebase) {
  const Pointing& pointing = panel_.Current();
  const bool dashes = std::isnan(shifts.figure_hz) && NeedsDxStation(pointing.mode) && !pointing.dx;
  // "%4.0f" rounds as nearbyint does: the same whole hertz needs no new text.
  const double whole = std::nearbyint(shifts.figure_hz);
  if (dashes != shown_dashes_ || !(whole == shown_whole_)) {
    shown_dashes_ = dashes;
    shown_whole_ = whole;
    // Large enough for any double in "%4.0f", so the figure is never cut.
    char text[320];
    const int length = dashes ? std::snprintf(text, sizeof text, "----")
                              : std::snprintf(text, sizeof text, "%4.0f", shifts.figure_hz);
    const auto shown = static_cast<std::size_t>(std::clamp(length, 0, int{sizeof text} - 1));
    view_.ShowDoppler(std::string_view(text, shown));
  }

  sync_.Follow(shifts, trend, rebase);
}

}  // namespace orvalin
