#include "console/main_window_view.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "console/main_dialog_template.h"
#include "moon/utc_calendar.h"

namespace orvalin {

namespace md = main_dialog;

MainWindowView::MainWindowView(Controls& controls) : controls_(controls) {}

void MainWindowView::ShowCwSpeed(std::string_view text, int wpm) {
  controls_.SetText(md::kSpeedDisplay, text);
  controls_.SetSliderPos(md::kSpeedSlider, wpm);
}

void MainWindowView::EnableModeButtons() {
  for (const int id : {md::kCw, md::kSsb, md::kWsjt})
    controls_.Enable(id, true);
}

void MainWindowView::ShowDoppler(std::string_view figure) {
  if (figure == shown_figure_)
    return;
  shown_figure_.assign(figure);
  controls_.SetText(md::kDopplerDisplay, figure);
}

namespace {

// What the big Doppler figure is in each mode.
std::string_view FigureText(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::kOwnEcho:
      return "Figure: RX shift of own echo";
    case DopplerMode::kDx:
      return "Figure: RX shift of DX signal";
    case DopplerMode::kConstantOnMoon:
      return "Figure: RX shift (TX the opposite)";
    case DopplerMode::kFullToDx:
      return "Figure: RX shift of DX signal (TX too)";
    case DopplerMode::kNone:
      return "Figure: own echo (no correction)";
  }
  return "";
}

std::string AzEl(const StationSight& sight) {
  char text[64];
  std::snprintf(text, sizeof text, "Az %5.1f°  El %5.1f°", sight.azimuth, sight.elevation);
  return text;
}

// Whole minutes from `now` to `at`, a part of one counting as one.
std::int64_t MinutesUntil(std::int64_t at, std::int64_t now) {
  return (at - now + 59) / 60;
}

// "closes 20:50 UTC (4 h 05 m)"
std::string ChangeText(bool mutual, std::int64_t at, std::int64_t now) {
  const UtcFields t = BreakDownUtc(at);
  const std::int64_t minutes = MinutesUntil(at, now);
  char text[80];
  std::snprintf(text, sizeof text, "%s %02d:%02d UTC (%lld h %02lld m)",
                mutual ? "closes" : "opens", t.hour, t.minute, static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

// A figure as "%.1f" shows it, in tenths; any figure that is no number is one value.
long long Tenths(double value) {
  return std::isfinite(value) ? std::llround(value * 10) : std::numeric_limits<long long>::min();
}

}  // namespace

void MainWindowView::ShowPointing(const Pointing& p) {
  PanelKey key{p.mode, p.precise, p.dx.has_value(), p.mutual, p.next_change};
  if (p.next_change)
    key.minutes_to_change = MinutesUntil(*p.next_change, p.now);
  key.tenths = {Tenths(p.me.azimuth), Tenths(p.me.elevation), Tenths(p.dx ? p.dx->azimuth : 0.0),
                Tenths(p.dx ? p.dx->elevation : 0.0), Tenths(p.path_loss_db)};
  if (key == panel_)
    return;
  panel_ = key;
  std::string lines[6];
  lines[0] = std::string(FigureText(p.mode));
  if (NeedsDxStation(p.mode) && !p.dx)
    lines[0] = "Figure: none, no DX locator in Setup";
  lines[1] = AzEl(p.me) + (p.precise ? "" : "  (analytic)");
  lines[2] = p.dx ? AzEl(*p.dx) : "no DX locator in Setup";
  lines[3] = !p.dx ? "-" : p.mutual ? "MUTUAL WINDOW: both see the Moon" : "no mutual window";
  lines[4] = !p.dx           ? "-"
             : p.next_change ? ChangeText(p.mutual, *p.next_change, p.now)
                             : "no change within two days";
  char loss[64];
  std::snprintf(loss, sizeof loss, "loss %+.1f dB over perigee", p.path_loss_db);
  lines[5] = loss;
  constexpr int kIds[6] = {md::kDopplerModeText, md::kPointingHere, md::kPointingDx,
                           md::kMutualWindow,    md::kMutualChange, md::kPathLoss};
  for (int i = 0; i < 6; ++i) {
    if (lines[i] != shown_[i]) {
      controls_.SetText(kIds[i], lines[i]);
      shown_[i] = lines[i];
    }
  }
}

}  // namespace orvalin
