#include "console/orvalin_dlg.h"

#include <cstdio>

#include "console/check_switch.h"
#include "console/doppler_caption.h"
#include "console/main_dialog_template.h"
#include "console/pass_chart_dlg.h"
#include "console/setup_dialog_template.h"
#include "console/setup_dlg.h"
#include "console/window_title.h"
#include "moon/eme_doppler.h"
#include "settings/default_station_notice.h"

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
  status_.emplace(controls, md::kStatusLine);
  keeper_.emplace(port_, services_.ports, services_.clock, services_.loop, cat_trace_, link_,
                  pacer_, *status_, *this, [this](std::unique_ptr<CatChunk> chunk) {
                    TraceResponse(cat_trace_, *chunk);
                    if (!responses_.TryPush(chunk))
                      TraceDroppedResponse(cat_trace_, *chunk);
                  });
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
  if (services_.rigctl_listener != nullptr) {
    rigctl_.emplace(*services_.rigctl_listener, services_.loop, services_.clock,
                    RigctlRadio{link_, doppler_, pacer_, port_, [this] { return split_.Busy(); },
                                [this] { return cq_.CqPlaying(); }},
                    [this](const std::string& text) {
                      status_->SetStatus("rig-control", text);
                      if (!text.empty())
                        std::fprintf(stderr, "orvalin: %s\n", text.c_str());
                    });
  }
  tracker_->Start();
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
  ShowWindowSettings();
  if (const std::optional<std::string> notice = DefaultStationNotice(app_.settings))
    std::fprintf(stderr, "orvalin: %s\n", notice->c_str());
  // The port and speed of the start serve every later reopening too, as the Setup says.
  (void)keeper_->Start(app_.settings.Com, app_.settings.ComSpeed);
  ApplyRigctlPort();
  if (app_.runtime.NTPSyncOn) {
    time_sync_.emplace(app_.time_sync_status,
                       NtpPool{app_.runtime.NTPServerBase, app_.runtime.NTPServerCount},
                       app_.Store(), time_client_, services_.clock, services_.sleeper);
    time_sync_->Start();
  }
  if (services_.clock_health != nullptr) {
    clock_watch_.emplace(*services_.clock_health, app_.time_sync_status, services_.clock,
                         services_.loop, *status_);
    clock_watch_->Start(time_sync_.has_value());
  }
}

// The window's size, what the Doppler figure is and whether the station is still the
// built-in one: at start and after Setup.
void COrvalinDlg::ShowWindowSettings() {
  controls_->SetScale(app_.settings.WindowScale);
  controls_->SetText(md::kDopplerCaption, DopplerCaption(app_.settings.Frequency));
  // Until Setup holds the station's own place; gone once it does.
  status_->SetStatus("station", DefaultStationNotice(app_.settings).value_or(""));
}

// About 3 ms (reading and checking DE405): at start and when the setup dialog closes,
// never in a tick.
void COrvalinDlg::OpenPreciseEphemeris() {
  if (services_.file_mapper != nullptr && tracker_)
    (void)tracker_->OpenPrecise(*services_.file_mapper, app_.settings.EphemerisFile,
                                app_.settings.StationHeight);
}

// Listens, moves or stops as RigctlPort and RigctlAddress say: at start and after Setup.
void COrvalinDlg::ApplyRigctlPort() {
  if (rigctl_)
    rigctl_->Apply(app_.settings.RigctlPort, app_.settings.RigctlAddress);
}

void COrvalinDlg::DisableOperatingControls() {
  for (int id : kOperatingControls)
    controls_->Enable(id, false);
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
  // A client's transmitter likewise; no client reaches the radio after this.
  if (rigctl_)
    rigctl_->Shutdown();
  // Commands still waiting for the K3's time are not sent any more.
  pacer_.Drop();
  split_.Shutdown();
  // Joins the reader, then closes the port.
  if (keeper_)
    keeper_->Stop();
  tracker_.reset();
  clock_watch_.reset();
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
  keeper_->OnAnswer();
  orvalin::OnCatReceived(chunk, link_, *view_, pacer_, split_);
  if (rigctl_)
    rigctl_->OnRadioReport();
}

// As at the start, the buttons that command the K3 wait until it answers again; the
// Doppler Sync box keeps its state and stays usable, so the operator can untick it before
// the link is back. Commands waiting for the K3's time would go to whatever comes back,
// so they are dropped.
void COrvalinDlg::OnLinkLost() {
  pacer_.Drop();
  for (int id : kOperatingControls) {
    if (id != md::kDopplerSync)
      controls_->Enable(id, false);
  }
  cq_.OnLinkLost();
}

// The speed poll is pending again (LinkKeeper): its answer enables the mode buttons.
void COrvalinDlg::OnLinkBack() {
  cq_.OnLinkBack();
  // The steps of before the loss are not sent to a radio that may have moved meanwhile.
  if (tracker_)
    tracker_->Rebase();
}

void COrvalinDlg::OnSetup() {
  const std::string rigctl_status = rigctl_ ? RigctlStatusText(rigctl_->Status()) : "";
  CSetUpDlg setup(app_, services_.sound, services_.files, services_.ports,
                  tracker_ ? &tracker_->PreciseStatusText() : nullptr, &rigctl_status,
                  &services_.messages);
  // The window grows or shrinks while Setup is still open, as the operator chooses.
  setup.OnWindowScale([this](int percent) { controls_->SetScale(percent); });
  setup.OnTraceCatChange([this](bool on) { cat_trace_.SetEnabled(on); });
  // Saved or not, the title shows the band now set.
  (void)services_.runner.RunModal(kSetupDialogTemplate, setup);
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  // The dialog reloaded the settings: the ephemeris file or the height may be new.
  OpenPreciseEphemeris();
  ApplyRigctlPort();
  // The mode buttons' base title follows the band too: they keep the start title's call.
  TitleText = MainTitle(app_.settings.Frequency);
  controls_->SetTitle(SetupTitle(app_.settings.Frequency));
  ShowWindowSettings();
}

// A CQ that cannot start (no recording, no device) has told the operator why; repeating it
// would say so again every other period.
void COrvalinDlg::CallCqSsb() {
  // The CQ would key over the client's transmission, and its end would unkey it.
  if (rigctl_ && rigctl_->PttHolder()) {
    services_.messages.ShowError(
        "A program on the rig-control port has the transmitter keyed: CQ SSB is not sent.");
    repeat_.Stop();
    return;
  }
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
