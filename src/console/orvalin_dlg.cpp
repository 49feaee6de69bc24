#include "console/orvalin_dlg.h"

#include <cstdio>

#include "console/check_switch.h"
#include "console/main_dialog_template.h"
#include "console/pass_chart_dlg.h"
#include "console/setup_dialog_template.h"
#include "console/setup_dlg.h"
#include "console/window_title.h"
#include "moon/eme_doppler.h"

namespace orvalin {

namespace {

namespace md = main_dialog;

// Every control of the window but Setup, in the order the start disables them.
constexpr int kOperatingControls[] = {
    md::kCwMessage1,  md::kCwMessage2, md::kCwMessage3, md::kCwMessage4, md::kStop,
    md::kSpeedSlider, md::kSplitTx,    md::kSplitRx,    md::kReset,      md::kCw,
    md::kSsb,         md::kWsjt,       md::kResyncRx,   md::kCqSsb,      md::kDopplerSync,
};

}  // namespace

COrvalinDlg::COrvalinDlg(COrvalinApp& app, const OrvalinPlatform& services, TimeClient& time_client)
    : app_(app),
      services_(services),
      time_client_(time_client),
      cat_trace_(services.clock),
      port_(services.port, cat_trace_),
      pacer_(port_, services.loop, link_),
      split_(doppler_, link_, pacer_, services.loop, services.clock, cat_trace_),
      cq_(port_, services.sound, services.files, services.messages, services.loop, app.settings),
      // A recording still playing when the own period ends is stopped, as Stop does.
      repeat_(services.loop, services.clock, app.settings,
              [this] {
                if (cq_.CqPlaying())
                  cq_.OnStop();
              }),
      responses_(services.loop, [this](CatChunk& chunk) {
        // A response still queued when the window closed is dropped, as its messages were.
        if (!destroyed_)
          OnCatReceived(chunk);
      }) {}

COrvalinDlg::~COrvalinDlg() = default;

bool COrvalinDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  view_.emplace(controls);
  modes_.emplace(link_, controls, pacer_, services_.clock, TitleText);
  // The window icon and the display font come with the template.
  link_.SpeedPollPending = false;
  controls.SetSliderRange(md::kSpeedSlider, 8, 50);  // the K3's CW speeds, WPM
  controls.SetText(md::kSpeedSlider, "CWSetSpeed");
  for (int mode = 0; mode < kDopplerModeCount; ++mode)
    controls.AddListEntry(md::kDopplerMode, DopplerModeName(static_cast<DopplerMode>(mode)));
  tracker_.emplace(doppler_, link_, app_.settings, app_.runtime.DopplerSyncOn, services_.clock,
                   services_.loop, *view_, port_);
  doppler_.CurrentDoppler = 0.0;
  doppler_.AppliedDoppler = 0.0;
  services_.loop.SetTimerHandler([this](int id) { OnTimer(id); });
  services_.loop.SetTimer(kDopplerTimerId, kDopplerTickPeriod);
  // A second copy of the program does not get the file; it runs on without it.
  if (services_.trace.Open(kTraceFileName))
    cat_trace_.Start(services_.trace);
  StartUp();
  doppler_.DopplerCarry = 0.0;
  return true;
}

void COrvalinDlg::StartUp() {
  DisableOperatingControls();
  app_.LoadSettings();
  controls_->SelectListEntry(md::kDopplerMode, app_.settings.DopplerMode);
  // Before the port opens: the first poll shows.
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  OpenPreciseEphemeris();
  TitleText = MainTitle(app_.settings.Frequency);
  controls_->SetTitle(TitleText);
  if (OpenPort())
    link_.SpeedPollPending = true;
  if (app_.runtime.NTPSyncOn) {
    time_sync_.emplace(app_.time_sync_status,
                       NtpPool{app_.runtime.NTPServerBase, app_.runtime.NTPServerCount},
                       app_.Store(), time_client_, services_.clock, services_.sleeper);
    time_sync_->Start();
  }
}

// About 3 ms (reading and checking DE405): at start and when the setup dialog closes,
// never in a tick.
void COrvalinDlg::OpenPreciseEphemeris() {
  if (services_.file_mapper != nullptr && tracker_)
    (void)tracker_->OpenPrecise(*services_.file_mapper, app_.settings.EphemerisFile,
                                app_.settings.StationHeight);
}

void COrvalinDlg::DisableOperatingControls() {
  for (int id : kOperatingControls)
    controls_->Enable(id, false);
}

bool COrvalinDlg::OpenPort() {
  if (!port_.Open(services_.ports.DevicePath(app_.settings.Com), app_.settings.ComSpeed))
    return false;
  receive_.Start(port_, services_.clock, [this](std::unique_ptr<CatChunk> chunk) {
    TraceResponse(cat_trace_, *chunk);
    if (!responses_.TryPush(chunk))
      TraceDroppedResponse(cat_trace_, *chunk);
  });
  return true;
}

// The control events of the main window and their handlers.
std::vector<EventRoute> COrvalinDlg::EventTable() {
  using enum ControlEvent;
  return {
      {md::kCwMessage1, kClicked, [this] { Call([this] { modes_->OnCwMessage1(); }); }},
      {md::kCwMessage2, kClicked, [this] { Call([this] { modes_->OnCwMessage2(); }); }},
      {md::kCwMessage3, kClicked, [this] { Call([this] { modes_->OnCwMessage3(); }); }},
      {md::kCwMessage4, kClicked, [this] { Call([this] { modes_->OnCwMessage4(); }); }},
      {md::kStop, kClicked,
       [this] {
         repeat_.Stop();
         cq_.OnStop();
       }},
      {md::kSplitTx, kClicked, [this] { split_.OnSplitTx(); }},
      {md::kSplitRx, kClicked, [this] { split_.OnSplitRx(); }},
      {md::kReset, kClicked, [this] { split_.OnReset(); }},
      {md::kSetup, kClicked, [this] { OnSetup(); }},
      {md::kSpeedSlider, kHScroll, [this] { modes_->OnHScroll(); }},
      {md::kCw, kClicked, [this] { modes_->OnCw(); }},
      {md::kSsb, kClicked, [this] { modes_->OnSsb(); }},
      {md::kWsjt, kClicked, [this] { modes_->OnWsjt(); }},
      {md::kResyncRx, kClicked, [this] { split_.OnResyncRx(); }},
      {md::kCqSsb, kClicked, [this] { Call([this] { CallCqSsb(); }); }},
      {md::kDopplerSync, kClicked, [this] { OnDopplerSync(); }},
      {md::kDopplerMode, kSelChange, [this] { OnDopplerMode(); }},
      {md::kPassChart, kClicked, [this] { OnPassChart(); }},
      {md::kRepeatCq, kClicked, [this] { OnRepeatCq(); }},
  };
}

void COrvalinDlg::OnControlEvent(int id, ControlEvent event) {
  RouteEvent(routes_, id, event);
}

void COrvalinDlg::OnOK() {
  controls_->EndDialog(kIdOk);
}

void COrvalinDlg::OnCancel() {
  controls_->EndDialog(kIdCancel);
}

void COrvalinDlg::OnDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  // No further call; a CQ still playing is stopped while the port can still unkey the
  // transmitter.
  repeat_.Stop();
  cq_.Shutdown();
  // Commands still waiting for the K3's time are not sent any more.
  pacer_.Drop();
  services_.loop.KillTimer(kSplitAnswerTimerId);
  // The reader is joined before the port closes, so it never reads a closed descriptor.
  receive_.Stop();
  port_.Close();
  tracker_.reset();
  services_.loop.KillTimer(kDopplerTimerId);
  services_.loop.SetTimerHandler({});
  // The trace writer finishes its lines before the file it writes to is let go.
  cat_trace_.Stop();
  services_.trace.Close();
  // Ended before the status and the store it writes go away with the application. The wait
  // is bounded: a worker stuck in a call that cannot be woken is left behind, and said so.
  if (time_sync_ && !time_sync_->Stop()) {
    std::fputs("orvalin: time sync did not stop in time; it is left to end with the program\n",
               stderr);
  }
  time_sync_.reset();
}

void COrvalinDlg::OnCatReceived(CatChunk& chunk) {
  orvalin::OnCatReceived(chunk, link_, *view_, pacer_, split_);
}

void COrvalinDlg::OnTimer(int id) {
  if (id == kCqDeadlineTimerId) {
    cq_.OnDeadline();
    return;
  }
  if (id == kCatPacerTimerId) {
    pacer_.OnTimer();
    return;
  }
  if (id == kSplitAnswerTimerId) {
    split_.OnTimer();
    return;
  }
  if (id == kRepeatCqTimerId) {
    repeat_.OnTimer();
    return;
  }
  // "Trace CAT" acts at once, also while the setup dialog is open.
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  if (tracker_)
    tracker_->OnTimer(id);
}

void COrvalinDlg::OnSetup() {
  CSetUpDlg setup(app_, services_.sound, services_.files, services_.ports,
                  tracker_ ? &tracker_->PreciseStatusText() : nullptr, &services_.messages);
  // Saved or not, the title shows the band now set.
  (void)services_.runner.RunModal(kSetupDialogTemplate, setup);
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  // The dialog reloaded the settings: the ephemeris file or the height may be new.
  OpenPreciseEphemeris();
  // The mode buttons' base title follows the band too: they keep the start title's call.
  TitleText = MainTitle(app_.settings.Frequency);
  controls_->SetTitle(SetupTitle(app_.settings.Frequency));
}

// A CQ that cannot start (no recording, no device) has told the operator why; repeating it
// would say so again every other period.
void COrvalinDlg::CallCqSsb() {
  cq_.OnCqSsb();
  if (!cq_.CqPlaying())
    repeat_.Stop();
}

void COrvalinDlg::Call(std::function<void()> call) {
  if (repeat_cq_on_) {
    repeat_.Start(std::move(call));
    return;
  }
  call();
}

// Unticked, no further call: one already made runs its course.
void COrvalinDlg::OnRepeatCq() {
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(md::kRepeatCq)))
    repeat_cq_on_ = *on;
  if (!repeat_cq_on_)
    repeat_.Stop();
}

void COrvalinDlg::OnPassChart() {
  if (!tracker_)
    return;
  PassChartDlg chart(*tracker_, app_.settings, services_.clock);
  (void)services_.runner.RunModal(kPassChartTemplate, chart);
}

// Stored at once, as the operator expects of a choice made in the main window; the next tick
// re-bases Doppler Sync on the new mode's shift.
void COrvalinDlg::OnDopplerMode() {
  const int chosen = controls_->GetListSelection(md::kDopplerMode);
  if (!DopplerModeOf(chosen))
    return;
  app_.settings.DopplerMode = chosen;
  constexpr std::string_view kMode[] = {"DopplerMode"};
  app_.SaveSettings(kMode);
}

void COrvalinDlg::OnDopplerSync() {
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(md::kDopplerSync)))
    app_.runtime.DopplerSyncOn = *on;
}

}  // namespace orvalin
