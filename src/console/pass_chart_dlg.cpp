#include "console/pass_chart_dlg.h"

#include <array>
#include <utility>

#include "console/window_scale.h"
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
    {pc::kStop, kPushButton, "Stop", 290, 227, 60, 16},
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

const DialogTemplate kPassChartTemplate{140, "Orvalin pass chart", 420, 250, kControls, true};

PassChartDlg::PassChartDlg(DopplerTracker& tracker, const Settings& settings, const Clock& clock,
                           std::function<void()> stop, int window_scale)
    : tracker_(tracker),
      settings_(settings),
      clock_(clock),
      stop_(std::move(stop)),
      window_scale_(window_scale) {}

void PassChartDlg::ShowStop(bool usable) {
  stop_usable_ = usable && stop_;
  if (controls_ != nullptr)
    controls_->Enable(pc::kStop, stop_usable_);
}

bool PassChartDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  controls.SetScale(FittingWindowScale(window_scale_, controls));
  for (const Span& span : kSpans)
    controls.AddListEntry(pc::kSpan, span.name);
  controls.SelectListEntry(pc::kSpan, kDefaultSpan);
  controls.Enable(pc::kStop, stop_usable_);
  Draw();
  return true;
}

std::vector<EventRoute> PassChartDlg::EventTable() {
  return {{pc::kSpan, ControlEvent::kSelChange, [this] { Draw(); }},
          {pc::kStop, ControlEvent::kClicked, [this] {
             if (stop_usable_)
               stop_();
           }}};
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
  request.me = StationPlace{settings_.Latitudine, settings_.Longitudine, 0.0};
  tracker_.RequestChart(request, [alive = std::weak_ptr<PassChartDlg*>(alive_),
                                  dx = request.dx ? settings_.DxGrid : "",
                                  now](const PassChart& chart, bool precise) {
    const std::shared_ptr<PassChartDlg*> dialog = alive.lock();
    if (!dialog || (*dialog)->controls_ == nullptr)
      return;
    (*dialog)->controls_->SetDrawing(pc::kChart,
                                     DrawPassChart(chart, PassChartLabels{dx, now, precise}));
  });
}

}  // namespace orvalin
