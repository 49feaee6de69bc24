// The pass chart window, opened from the main window's "Pass Chart" button: the Moon's
// elevation at this station and at the DX station over the chosen span from now, the
// mutual windows shaded and the Doppler shift of the Doppler mode, drawn from the settings
// as they are when it opens or the span changes. The chart is computed on the astronomy
// worker and drawn when it comes back; until then the window shows the previous one. It
// opens at the main window's size (as much of it as the screen has room for), and the
// operator may resize it. Modal, like Setup: the main window's ticks, Doppler Sync and a
// CQ's deadline go on meanwhile; Close or Escape end it. Since the main window's Stop is
// out of reach meanwhile, the chart has a Stop of its own, usable while something keys or
// Repeat CQ is armed, that does what the main window's does.
//
// Run it with DialogRunner::RunModal(kPassChartTemplate, dialog).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "console/event_routes.h"
#include "tracking/doppler_tick.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "settings/settings.h"

namespace orvalin {

namespace pass_chart_dialog {
inline constexpr int kClose = kIdCancel;
inline constexpr int kChart = 1180;
inline constexpr int kSpan = 1181;
inline constexpr int kStop = 1182;
}  // namespace pass_chart_dialog

// Template 140, 420 x 250 dialog units, resizable.
extern const DialogTemplate kPassChartTemplate;

class PassChartDlg : public DialogSink {
 public:
  // All must outlive the dialog; the tracker has the chart computed. `stop` is the main
  // window's Stop; `window_scale` the main window's size in per cent.
  PassChartDlg(DopplerTracker& tracker, const Settings& settings, const Clock& clock,
               std::function<void()> stop = {}, int window_scale = 100);
  PassChartDlg(const PassChartDlg&) = delete;
  PassChartDlg& operator=(const PassChartDlg&) = delete;

  bool OnInitDialog(Controls& controls) override;
  void OnControlEvent(int id, ControlEvent event) override;
  void OnOK() override {}  // Enter does not close it
  void OnCancel() override;
  void OnDestroy() override { controls_ = nullptr; }
  // The main window's Stop has work (or none left): the chart's Stop follows it.
  void ShowStop(bool usable);

 private:
  void Draw();
  std::vector<EventRoute> EventTable();

  DopplerTracker& tracker_;
  const Settings& settings_;
  const Clock& clock_;
  std::function<void()> stop_;
  bool stop_usable_ = false;
  int window_scale_;
  Controls* controls_ = nullptr;
  // A chart that comes back after the dialog is gone is dropped.
  std::shared_ptr<PassChartDlg*> alive_ = std::make_shared<PassChartDlg*>(this);
  const std::vector<EventRoute> routes_ = EventTable();
};

}  // namespace orvalin
