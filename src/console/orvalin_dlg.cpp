#include "console/orvalin_dlg.h"

#include <cstdio>

#include "console/main_dialog_template.h"
#include "console/setup_dialog_template.h"
#include "console/setup_dlg.h"
#include "console/window_title.h"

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

struct COrvalinDlg::Route {
  int id;
  ControlEvent event;
  void (COrvalinDlg::*handler)();
};

// The control events of the main window and their handlers.
const COrvalinDlg::Route COrvalinDlg::kEventTable[] = {
    {md::kCwMessage1, ControlEvent::kClicked, &COrvalinDlg::OnCwMessage1},
    {md::kCwMessage2, ControlEvent::kClicked, &COrvalinDlg::OnCwMessage2},
    {md::kCwMessage3, ControlEvent::kClicked, &COrvalinDlg::OnCwMessage3},
    {md::kCwMessage4, ControlEvent::kClicked, &COrvalinDlg::OnCwMessage4},
    {md::kStop, ControlEvent::kClicked, &COrvalinDlg::OnStop},
    {md::kSplitTx, ControlEvent::kClicked, &COrvalinDlg::OnSplitTx},
    {md::kSplitRx, ControlEvent::kClicked, &COrvalinDlg::OnSplitRx},
    {md::kReset, ControlEvent::kClicked, &COrvalinDlg::OnReset},
    {md::kSetup, ControlEvent::kClicked, &COrvalinDlg::OnSetup},
    {md::kSpeedSlider, ControlEvent::kHScroll, &COrvalinDlg::OnHScroll},
    {md::kCw, ControlEvent::kClicked, &COrvalinDlg::OnCw},
    {md::kSsb, ControlEvent::kClicked, &COrvalinDlg::OnSsb},
    {md::kWsjt, ControlEvent::kClicked, &COrvalinDlg::OnWsjt},
    {md::kResyncRx, ControlEvent::kClicked, &COrvalinDlg::OnResyncRx},
    {md::kCqSsb, ControlEvent::kClicked, &COrvalinDlg::OnCqSsb},
    {md::kDopplerSync, ControlEvent::kClicked, &COrvalinDlg::OnDopplerSync},
};

COrvalinDlg::COrvalinDlg(COrvalinApp& app, MainWindowServices services)
    : app_(app),
      services_(services),
      cat_trace_(services.clock),
      port_(services.port, cat_trace_),
      split_(doppler_, link_, port_),
      cq_(port_, services.sound, services.files, services.messages, services.loop, app.settings),
      responses_(services.loop, [this](CatChunk& chunk) {
        // A response still queued when the window closed is dropped, as its messages were.
        if (!destroyed_)
          OnCatReceived(chunk);
      }) {}

COrvalinDlg::~COrvalinDlg() = default;

bool COrvalinDlg::OnInitDialog(Controls& controls) {
  controls_ = &controls;
  modes_.emplace(link_, controls, port_, TitleText);
  // The window icon and the display font come with the template.
  link_.SpeedPollPending = false;
  controls.SetSliderRange(md::kSpeedSlider, 8, 50);  // the K3's CW speeds, WPM
  controls.SetText(md::kSpeedSlider, "CWSetSpeed");
  tracker_.emplace(doppler_, link_, app_.settings, app_.runtime.DopplerSyncOn, services_.clock,
                   services_.loop, controls, port_);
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
  TitleText = kStartTitle;
  DisableOperatingControls();
  app_.LoadSettings();
  // Before the port opens: the first poll shows.
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  OpenPreciseEphemeris();
  TitleText += BandSuffix(app_.settings.Frequency);
  controls_->SetTitle(TitleText);
  if (OpenPort())
    link_.SpeedPollPending = true;
  if (app_.runtime.NTPSyncOn) {
    time_sync_.emplace(app_.time_sync_status,
                       NtpPool{app_.runtime.NTPServerBase, app_.runtime.NTPServerCount},
                       app_.Store(), services_.time_client, services_.clock, services_.sleeper);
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
  receive_.Start(port_, [this](std::unique_ptr<CatChunk> chunk) {
    TraceResponse(cat_trace_, *chunk);
    if (!responses_.TryPush(chunk))
      TraceDroppedResponse(cat_trace_, *chunk);
  });
  return true;
}

void COrvalinDlg::OnControlEvent(int id, ControlEvent event) {
  for (const Route& route : kEventTable) {
    if (route.id == id && route.event == event) {
      (this->*route.handler)();
      return;
    }
  }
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
  // A CQ still playing is stopped while the port can still unkey the transmitter.
  cq_.Shutdown();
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
  orvalin::OnCatReceived(chunk, link_, *controls_, port_, split_);
}

void COrvalinDlg::OnTimer(int id) {
  // "Trace CAT" acts at once, also while the setup dialog is open.
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  if (tracker_)
    tracker_->OnTimer(id);
}

void COrvalinDlg::OnSetup() {
  CSetUpDlg setup(app_, services_.sound, services_.files, services_.ports,
                  tracker_ ? &tracker_->PreciseStatusText() : nullptr);
  // Saved or not, the title shows the band now set.
  (void)services_.runner.RunModal(kSetupDialogTemplate, setup);
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  // The dialog reloaded the settings: the ephemeris file or the height may be new.
  OpenPreciseEphemeris();
  std::string title(kSetupTitle);
  title += BandSuffix(app_.settings.Frequency);
  controls_->SetTitle(title);
}

void COrvalinDlg::OnDopplerSync() {
  switch (controls_->GetCheck(md::kDopplerSync)) {
    case kUnchecked:
      app_.runtime.DopplerSyncOn = false;
      break;
    case kChecked:
      app_.runtime.DopplerSyncOn = true;
      break;
    default:  // any other state leaves it as it was
      break;
  }
}

void COrvalinDlg::OnCwMessage1() {
  modes_->OnCwMessage1();
}
void COrvalinDlg::OnCwMessage2() {
  modes_->OnCwMessage2();
}
void COrvalinDlg::OnCwMessage3() {
  modes_->OnCwMessage3();
}
void COrvalinDlg::OnCwMessage4() {
  modes_->OnCwMessage4();
}
void COrvalinDlg::OnHScroll() {
  modes_->OnHScroll();
}
void COrvalinDlg::OnCw() {
  modes_->OnCw();
}
void COrvalinDlg::OnSsb() {
  modes_->OnSsb();
}
void COrvalinDlg::OnWsjt() {
  modes_->OnWsjt();
}
void COrvalinDlg::OnSplitTx() {
  split_.OnSplitTx();
}
void COrvalinDlg::OnSplitRx() {
  split_.OnSplitRx();
}
void COrvalinDlg::OnReset() {
  split_.OnReset();
}
void COrvalinDlg::OnResyncRx() {
  split_.OnResyncRx();
}
void COrvalinDlg::OnStop() {
  cq_.OnStop();
}
void COrvalinDlg::OnCqSsb() {
  cq_.OnCqSsb();
}

}  // namespace orvalin
