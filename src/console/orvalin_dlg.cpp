#include "console/orvalin_dlg.h"

#include <cstdio>

#include "console/check_switch.h"
#include "console/doppler_caption.h"
#include "console/main_dialog_template.h"
#include "console/operating_controls.h"
#include "console/pass_chart_dlg.h"
#include "console/setup_dialog_template.h"
#include "console/setup_dlg.h"
#include "console/window_scale.h"
#include "console/window_title.h"
#include "moon/eme_doppler.h"
#include "settings/default_station_notice.h"

namespace orvalin {

namespace {

namespace md = main_dialog;

// The status line's parts for a button refused while the transmitter is keyed, for Setup
// refused while Stop has work, and for Repeat CQ ended by a link loss.
constexpr std::string_view kKeyedStatusPart = "keyed";
constexpr std::string_view kStopFirstStatusPart = "stop-first";
constexpr std::string_view kRepeatCqStatusPart = "repeat-cq";

}  // namespace

COrvalinDlg::COrvalinDlg(COrvalinApp& app, const OrvalinPlatform& services, TimeClient& time_client)
    : app_(app),
      services_(services),
      time_client_(time_client),
      cat_trace_(services.clock),
      port_(services.port, cat_trace_),
      pacer_(port_, services.loop, link_),
      vfo_a_poll_(port_, link_, pacer_, services.clock),
      split_(doppler_, link_, pacer_, services.loop, services.clock, cat_trace_),
      // A recording still playing when the own period ends is stopped, as Stop does.
      repeat_(services.loop, services.clock, app.settings,
              [this] {
                if (cq_ && cq_->CqPlaying())
                  cq_->OnStop();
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
  // Split TX, Split RX, Reset and Resync RX say how they ended: set, or not taken.
  split_.ReportTo([this](const std::string& text) { status_->SetStatus("split", text); });
  cq_.emplace(port_, services_.sound, services_.files, *status_, services_.loop, app_.settings,
              [this] { ShowKeying(); });
  cq_->OnTooFastDevice(services_.clock, [this](std::string_view text) {
    status_->SetStatus("sound", text);
    if (!text.empty())
      std::fprintf(stderr, "orvalin: %.*s\n", static_cast<int>(text.size()), text.data());
  });
  keeper_.emplace(port_, services_.ports, services_.clock, services_.loop, cat_trace_, link_,
                  pacer_, *status_, *this, [this](std::unique_ptr<CatChunk> chunk) {
                    TraceResponse(cat_trace_, *chunk);
                    if (!responses_.TryPush(chunk))
                      TraceDroppedResponse(cat_trace_, *chunk);
                  });
  modes_.emplace(link_, controls, pacer_, services_.clock, TitleText);
  // The window icon and the display font come with the template.
  controls.SetSliderRange(md::kSpeedSlider, 8, 50);  // the K3's CW speeds, WPM
  controls.SetText(md::kSpeedSlider, "CWSetSpeed");
  for (int mode = 0; mode < kDopplerModeCount; ++mode)
    controls.AddListEntry(md::kDopplerMode, DopplerModeName(static_cast<DopplerMode>(mode)));
  astronomy_.emplace();
  tracker_.emplace(doppler_, link_, app_.settings, app_.runtime.DopplerSyncOn, services_.clock,
                   services_.loop, *view_, port_, *astronomy_);
  doppler_.CurrentDoppler = 0.0;
  doppler_.AppliedDoppler = 0.0;
  if (services_.rigctl_listener != nullptr) {
    rigctl_.emplace(*services_.rigctl_listener, services_.loop, services_.clock,
                    RigctlRadio{link_, doppler_, pacer_, port_, [this] { return split_.Busy(); },
                                [this] { return cq_->CqPlaying(); }, [this] { ShowKeying(); }},
                    [this](const std::string& text) {
                      status_->SetStatus("rig-control", text);
                      if (!text.empty())
                        std::fprintf(stderr, "orvalin: %s\n", text.c_str());
                    });
  }
  tracker_->Start();
  window_timer_ = services_.loop.CreateTimer([this] { OnWindowTimer(); });
  window_timer_->Start(kDopplerTickPeriod);
  // A second copy of the program does not get the file; it runs on without it.
  if (services_.trace.Open(kTraceFileName))
    cat_trace_.Start(services_.trace);
  StartUp();
  doppler_.DopplerCarry = 0.0;
  ShowKeying();
  return true;
}

void COrvalinDlg::StartUp() {
  DisableOperatingControls();
  app_.LoadSettings();
  controls_->SelectListEntry(md::kDopplerMode, app_.settings.DopplerMode);
  ShowDopplerModeHelp();
  // Before the port opens: the trace shows the link's first words.
  ApplySettings(MainTitle);
  if (const std::optional<std::string> notice = DefaultStationNotice(app_.settings))
    std::fprintf(stderr, "orvalin: %s\n", notice->c_str());
  // The port and speed of the start serve every later reopening too, as the Setup says.
  (void)keeper_->Start(app_.settings.Com, app_.settings.ComSpeed);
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

// What the stored settings set, at start and after Setup (which reloaded them): the CAT
// trace, the precise ephemeris (its file or the height may be new), the title with the
// band set, named by `title`, the window and the rig-control port. The mode buttons' base
// title follows the band too: they keep the start title's call.
void COrvalinDlg::ApplySettings(std::string (*title)(double hz)) {
  cat_trace_.SetEnabled(app_.settings.TraceCat != 0);
  OpenPreciseEphemeris();
  shown_working_ = WorkingFrequencyOf(link_.Readings.vfo_a_hz.value, app_.settings.Frequency);
  TitleText = MainTitle(shown_working_.hz);
  controls_->SetTitle(title(shown_working_.hz));
  ShowWindowSettings();
  ApplyRigctlPort();
}

// The window's size, what the Doppler figure is and whether the station is still the
// built-in one: at start and after Setup.
void COrvalinDlg::ShowWindowSettings() {
  // A size stored on a larger screen is drawn as large as this one has room for.
  controls_->SetScale(FittingWindowScale(app_.settings.WindowScale, *controls_));
  ShowWorkingFrequency();
  // Until Setup holds the station's own place; gone once it does.
  status_->SetStatus("station", DefaultStationNotice(app_.settings).value_or(""));
}

// The band in use wherever the window shows it, when the K3's report or Setup changed it:
// after every tick, at start, after Setup and after a new Doppler mode.
void COrvalinDlg::ShowWorkingFrequency() {
  const WorkingFrequency working =
      WorkingFrequencyOf(link_.Readings.vfo_a_hz.value, app_.settings.Frequency);
  if (BandSuffix(working.hz) != BandSuffix(shown_working_.hz)) {
    controls_->SetTitle(Retitled(controls_->GetTitle(), shown_working_.hz, working.hz));
    TitleText = MainTitle(working.hz);
  }
  shown_working_ = working;
  std::string notice = WorkingFrequencyNotice(working);
  if (notice != shown_notice_) {
    status_->SetStatus("band", notice);
    shown_notice_ = std::move(notice);
  }
  const DopplerMode mode = DopplerModeOf(app_.settings.DopplerMode).value_or(DopplerMode::kOwnEcho);
  std::string caption = DopplerCaption(mode, app_.settings.DxGrid, working.hz);
  if (caption != shown_caption_) {
    controls_->SetText(md::kDopplerCaption, caption);
    shown_caption_ = std::move(caption);
  }
  std::string picture = MegahertzText(working.hz);
  if (picture != shown_picture_) {
    controls_->SetText(md::kTransceiver, picture);
    shown_picture_ = std::move(picture);
  }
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
  for (const OperatingControl& control : kOperatingControls)
    controls_->Enable(control.id, false);
}

// The control events of the main window and their handlers.
std::vector<EventRoute> COrvalinDlg::EventTable() {
  using enum ControlEvent;
  // Read back after a set-up: the mode's own rule for Stop, before the keying's.
  const auto mode = [this](void (ModeCommands::*set_up)()) {
    return [this, set_up] {
      ((*modes_).*set_up)();
      stop_by_mode_ = controls_->IsEnabled(md::kStop);
      ShowKeying();
    };
  };
  const auto message = [this](void (ModeCommands::*send)()) {
    return [this, send] { Call([this, send] { ((*modes_).*send)(); }); };
  };
  return {
      {md::kCwMessage1, kClicked, SetUpButton("CW M1", message(&ModeCommands::OnCwMessage1))},
      {md::kCwMessage2, kClicked, SetUpButton("CW M2", message(&ModeCommands::OnCwMessage2))},
      {md::kCwMessage3, kClicked, SetUpButton("CW M3", message(&ModeCommands::OnCwMessage3))},
      {md::kCwMessage4, kClicked, SetUpButton("CW M4", message(&ModeCommands::OnCwMessage4))},
      {md::kStop, kClicked, [this] { OnStop(); }},
      {md::kSplitTx, kClicked, SetUpButton("Split TX", [this] { split_.OnSplitTx(); })},
      {md::kSplitRx, kClicked, SetUpButton("Split RX", [this] { split_.OnSplitRx(); })},
      {md::kReset, kClicked, SetUpButton("Reset", [this] { split_.OnReset(); })},
      {md::kSetup, kClicked, [this] { OnSetup(); }},
      {md::kSpeedSlider, kHScroll, [this] { modes_->OnHScroll(); }},
      {md::kCw, kClicked, SetUpButton("CW", mode(&ModeCommands::OnCw))},
      {md::kSsb, kClicked, SetUpButton("SSB", mode(&ModeCommands::OnSsb))},
      {md::kWsjt, kClicked, SetUpButton("WSJT", mode(&ModeCommands::OnWsjt))},
      {md::kResyncRx, kClicked, SetUpButton("Resync RX", [this] { split_.OnResyncRx(); })},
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
  window_timer_.reset();
  // No further call; a CQ still playing is stopped while the port can still unkey the
  // transmitter.
  repeat_.Stop();
  if (cq_)
    cq_->Shutdown();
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
  astronomy_.reset();  // waits for a search or chart under way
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

// The window's own half second: VFO A asked for when its report is old, the band in use
// shown wherever the window shows it, Repeat CQ's countdown on the lamp.
void COrvalinDlg::OnWindowTimer() {
  vfo_a_poll_.OnTick(split_.Busy());
  ShowWorkingFrequency();
  ShowKeying();
}

// As at the start, the buttons that command the K3 wait until it answers again; the
// Doppler Sync box keeps its state and stays usable, so the operator can untick it before
// the link is back. Commands waiting for the K3's time would go to whatever comes back,
// so they are dropped. Repeat CQ ends and its box is unticked: whatever radio comes back,
// only the operator starts calling again. Nothing here waits for the operator, so the
// link's return and the owed "RX;" go on whatever the operator does.
void COrvalinDlg::OnLinkLost() {
  pacer_.Drop();
  for (const OperatingControl& control : kOperatingControls) {
    if (control.id != md::kDopplerSync)
      controls_->Enable(control.id, false);
  }
  stop_by_mode_ = false;
  if (repeat_cq_on_ || repeat_.Active()) {
    repeat_.Stop();
    repeat_cq_on_ = false;
    controls_->SetCheck(md::kRepeatCq, kUnchecked);
    status_->SetStatus(kRepeatCqStatusPart,
                       "Repeat CQ ended: the link to the K3 was lost; tick it again to call");
  }
  cq_->OnLinkLost();
  ShowKeying();
}

// The speed poll is pending again (LinkKeeper): its answer enables the mode buttons.
void COrvalinDlg::OnLinkBack() {
  cq_->OnLinkBack();
  ShowKeying();
  // The steps of before the loss are not sent to a radio that may have moved meanwhile.
  if (tracker_)
    tracker_->Rebase();
}

void COrvalinDlg::OnSetup() {
  if (RefusedWhileStopHasWork("Setup"))
    return;
  const std::string rigctl_status = rigctl_ ? RigctlStatusText(rigctl_->Status()) : "";
  CSetUpDlg setup(app_, services_.sound, services_.files, services_.ports,
                  tracker_ ? &tracker_->PreciseStatusText() : nullptr, &rigctl_status,
                  &services_.messages);
  // The window grows or shrinks while Setup is still open, as the operator chooses.
  setup.OnWindowScale([this](int percent) { controls_->SetScale(percent); });
  setup.OnTraceCatChange([this](bool on) { cat_trace_.SetEnabled(on); });
  setup.OfferWindowScales(OfferedWindowScales(*controls_));
  // Saved or not, the title shows the band now set.
  (void)services_.runner.RunModal(kSetupDialogTemplate, setup);
  ApplySettings(SetupTitle);
}

// A CQ that cannot start (no recording, no device) has told the operator why; repeating it
// would say so again every other period.
void COrvalinDlg::CallCqSsb() {
  // The CQ would key over the client's transmission, and its end would unkey it.
  if (rigctl_ && rigctl_->PttHolder()) {
    status_->SetStatus(kKeyedStatusPart,
                       "CQ SSB not sent: " + Keyer(CurrentKeying()) + " has the transmitter keyed");
    repeat_.Stop();
    ShowKeying();
    return;
  }
  cq_->OnCqSsb();
  if (!cq_->CqPlaying())
    repeat_.Stop();
  ShowKeying();
}

void COrvalinDlg::Call(std::function<void()> call) {
  if (repeat_cq_on_) {
    repeat_.Start(std::move(call));
    ShowKeying();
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
  else
    status_->SetStatus(kRepeatCqStatusPart, "");
  ShowKeying();
}

// The chart is modal: its own Stop follows the main window's while it is open.
void COrvalinDlg::OnPassChart() {
  if (!tracker_)
    return;
  PassChartDlg chart(
      *tracker_, app_.settings, services_.clock, [this] { OnStop(); },
      FittingWindowScale(app_.settings.WindowScale, *controls_));
  chart.ShowStop(StopHasWork(CurrentKeying()));
  chart_ = &chart;
  (void)services_.runner.RunModal(kPassChartTemplate, chart);
  chart_ = nullptr;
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
  ShowWorkingFrequency();
  ShowDopplerModeHelp();
}

// The list's tool tip tells what the chosen mode corrects and what WSJT-X calls it.
void COrvalinDlg::ShowDopplerModeHelp() {
  controls_->SetToolTip(
      md::kDopplerMode,
      DopplerModeHelp(DopplerModeOf(app_.settings.DopplerMode).value_or(DopplerMode::kOwnEcho)));
}

void COrvalinDlg::OnDopplerSync() {
  if (const std::optional<bool> on = SwitchFromCheck(controls_->GetCheck(md::kDopplerSync)))
    app_.runtime.DopplerSyncOn = *on;
}

void COrvalinDlg::OnStop() {
  repeat_.Stop();
  if (rigctl_)
    rigctl_->UnkeyHolder();
  cq_->OnStop();
  ShowKeying();
}

Keying COrvalinDlg::CurrentKeying() const {
  Keying keying;
  keying.cq_playing = cq_ && cq_->CqPlaying();
  keying.cq_cut_off = cq_ && cq_->UnkeyOwed();
  keying.repeat_armed = repeat_.Active();
  keying.next_call_ms = repeat_.NextCallMs();
  keying.client_keyed = rigctl_ && rigctl_->PttHolder();
  if (keying.client_keyed)
    keying.client_address = rigctl_->PttHolderAddress();
  return keying;
}

void COrvalinDlg::ShowKeying() {
  if (destroyed_ || controls_ == nullptr)
    return;
  const Keying keying = CurrentKeying();
  const UtcNow now = services_.clock.NowUtc();
  const LampLook look = TransmitLampLook(keying, now.seconds * 1000 + now.milliseconds);
  // Written only when it changes: each change is heard by a screen reader.
  if (look.text != lamp_shown_.text)
    controls_->SetText(md::kTransmitLamp, look.text);
  if (look.lamp != lamp_shown_.lamp)
    controls_->SetLamp(md::kTransmitLamp, look.lamp);
  lamp_shown_ = look;
  if (chart_ != nullptr)
    chart_->ShowStop(StopHasWork(keying));
  const bool stop = stop_by_mode_ || StopHasWork(keying);
  if (controls_->IsEnabled(md::kStop) != stop)
    controls_->Enable(md::kStop, stop);
  if (!Transmitting(keying))
    status_->SetStatus(kKeyedStatusPart, "");
  if (!StopHasWork(keying))
    status_->SetStatus(kStopFirstStatusPart, "");
}

bool COrvalinDlg::RefusedWhileKeyed(std::string_view button) {
  const Keying keying = CurrentKeying();
  if (!Transmitting(keying))
    return false;
  status_->SetStatus(kKeyedStatusPart, std::string(button) + " not sent: " + Keyer(keying) +
                                           " has the transmitter keyed (Stop ends it)");
  return true;
}

bool COrvalinDlg::RefusedWhileStopHasWork(std::string_view window) {
  const Keying keying = CurrentKeying();
  if (!StopHasWork(keying))
    return false;
  const std::string keyer = Keyer(keying);
  status_->SetStatus(kStopFirstStatusPart,
                     std::string(window) + " not opened: " +
                         (keyer.empty() ? std::string("Repeat CQ is armed")
                                        : keyer + " has the transmitter keyed") +
                         " (Stop first)");
  return true;
}

std::function<void()> COrvalinDlg::SetUpButton(std::string_view button,
                                               std::function<void()> action) {
  return [this, button, action = std::move(action)] {
    if (!RefusedWhileKeyed(button))
      action();
  };
}

}  // namespace orvalin
