#include "console/pass_chart_dlg.h"

#include <array>

#include "moon/maidenhead.h"
#include "moon/pass_chart_drawing.h"

namespace orvalin {
namespace {

namespace pc = pass_chart_dialog;
using enum ControlKind;

constexpr ControlSpec kControls[] = {
    {pc::kChart, kDrawing, "Pass chart", 5, 5, 410, 215},
    {-1, kStaticText, "Span:", 8, 231, 22, 8},
    {pc::kSpan, kComboBox, "", 32, 228, 60, 14},
    {pc::kClose, kPushButton, "Close", 355, 227, 60, 16},
};

struct Span {
  const char* name;
  std::int64_t seconds;
};
constexpr std::array kSpans = {Span{"12 hours", 12 * 3600}, Span{"24 hours", 24 * 3600},
                               Span{"48 hours", 48 * 3600}, Span{"7 days", 7 * 86400}};
constexpr int kDefaultSpan = 1;  // 24 hours
constexpr std::int64_t kMinute = 60;

// A week by the minute would be ten thousand samples of two stations: the step grows with
// the span so a chart stays some 1500 samples.
std::int64_t StepFor(std::int64_t span) {
  return span <= 24 * 3600 ? kMinute : span / 1440;
}

}  // namespace

const DialogTemplate kPassChartTemplate{140, "Orvalin pass chart", 420, 250, kControls};

PassChartDlg::PassChartDlg(DopplerTracker& tracker, const Settings& settings, const Clock& clock)
    : tracker_(tracker), settings_(settings), clock_(clock) {}

bool PassChartDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  for (const Span& span : kSpans)
    controls.AddListEntry(pc::kSpan, span.name);
  controls.SelectListEntry(pc::kSpan, kDefaultSpan);
  Draw();
  return true;
}

std::vector<EventRoute> PassChartDlg::EventTable() {
  return {{pc::kSpan, ControlEvent::kSelChange, [this] { Draw(); }}};
}

void PassChartDlg::OnControlEvent(int id, ControlEvent event) {
  if (controls_ != nullptr)
    RouteEvent(routes_, id, event);
}

void PassChartDlg::OnCancel() {
  if (controls_ != nullptr)
    controls_->EndDialog(kIdCancel);
}

void PassChartDlg::Draw() {
  const int chosen = controls_->GetListSelection(pc::kSpan);
  const Span& span = kSpans[chosen >= 0 && chosen < static_cast<int>(kSpans.size())
                                ? static_cast<std::size_t>(chosen)
                                : std::size_t{kDefaultSpan}];
  const std::int64_t now = clock_.NowUtc().seconds;
  PassChartRequest request;
  request.from = now / kMinute * kMinute;
  request.span_seconds = span.seconds;
  request.step_seconds = StepFor(span.seconds);
  request.dx = LocatorCentre(settings_.DxGrid);
  request.frequency_hz = tracker_.Working().hz;
  request.mode = DopplerModeOf(settings_.DopplerMode).value_or(DopplerMode::kOwnEcho);
  bool precise = false;
  MoonModel& model = tracker_.ChartModel(request.from, precise);
  request.me = StationPlace{settings_.Latitudine, settings_.Longitudine,
                            precise ? settings_.StationHeight : 0.0};
  const PassChart chart = ComputePassChart(model, request);
  controls_->SetDrawing(
      pc::kChart,
      DrawPassChart(chart, PassChartLabels{request.dx ? settings_.DxGrid : "", now, precise}));
}

}  // namespace orvalin
