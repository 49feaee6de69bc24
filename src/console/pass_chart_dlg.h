// The pass chart window, opened from the main window's "Pass Chart" button: the Moon's
// elevation at this station and at the DX station over the chosen span from now, the
// mutual windows shaded and the Doppler shift of the Doppler mode, drawn from the settings
// as they are when it opens or the span changes. It opens at the main window's size (as
// much of it as the screen has room for), and the operator may resize it. Modal, like Setup: the
// main window's ticks, Doppler Sync and a CQ's deadline go on meanwhile; Close or Escape end it.
//
// Run it with DialogRunner::RunModal(kPassChartTemplate, dialog).
#pragma once

#include <cstdint>
#include <vector>

#include "console/event_routes.h"
#include "moon/doppler_tick.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "settings/settings.h"

namespace orvalin {

namespace pass_chart_dialog {
inline constexpr int kClose = kIdCancel;
inline constexpr int kChart = 1180;
inline constexpr int kSpan = 1181;
}  // namespace pass_chart_dialog

// Template 140, 420 x 250 dialog units, resizable.
extern const DialogTemplate kPassChartTemplate;

class PassChartDlg : public DialogSink {
 public:
  // All must outlive the dialog; the tracker lends its Moon models. `window_scale`: the
  // main window's size in per cent.
  PassChartDlg(DopplerTracker& tracker, const Settings& settings, const Clock& clock,
               int window_scale = 100);
  PassChartDlg(const PassChartDlg&) = delete;
  PassChartDlg& operator=(const PassChartDlg&) = delete;

  bool OnInitDialog(Controls& controls) override;
  void OnControlEvent(int id, ControlEvent event) override;
  void OnOK() override {}  // Enter does not close it
  void OnCancel() override;
  void OnDestroy() override { controls_ = nullptr; }

 private:
  void Draw();
  std::vector<EventRoute> EventTable();

  DopplerTracker& tracker_;
  const Settings& settings_;
  const Clock& clock_;
  int window_scale_;
  Controls* controls_ = nullptr;
  const std::vector<EventRoute> routes_ = EventTable();
};

}  // namespace orvalin
