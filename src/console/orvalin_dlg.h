// COrvalinDlg: the operator's main window. It owns the window's state and its parts, runs
// the start and shutdown sequences, and routes every event to its handler; what a
// handler does belongs to the part that owns it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/cq_player.h"
#include "console/clock_watch.h"
#include "console/event_routes.h"
#include "console/main_window_view.h"
#include "console/mode_commands.h"
#include "console/pass_chart_dlg.h"
#include "console/repeat_cq.h"
#include "console/status_line.h"
#include "console/transmit_lamp.h"
#include "moon/astronomy_thread.h"
#include "platform/dialog.h"
#include "platform/orvalin_platform.h"
#include "radio/cat_chunk.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_pacer.h"
#include "radio/cat_trace.h"
#include "radio/link_keeper.h"
#include "radio/link_state.h"
#include "radio/receive_loop.h"
#include "radio/response_queue.h"
#include "radio/tracing_serial_port.h"
#include "radio/vfo_a_poll.h"
#include "radio/working_frequency.h"
#include "rigctl/rigctl_server.h"
#include "settings/orvalin_app.h"
#include "timesync/time_client.h"
#include "timesync/time_sync_worker.h"
#include "tracking/doppler_state.h"
#include "tracking/doppler_tick.h"
#include "tracking/split_resync.h"

namespace orvalin {

inline constexpr const char* kTraceFileName = "TraceFile.txt";

class COrvalinDlg final : public DialogSink, public LinkEvents {
 public:
  // `services` are taken as they are; they and `time_client` (for the time-sync worker)
  // must outlive the window.
  COrvalinDlg(COrvalinApp& app, const OrvalinPlatform& services, TimeClient& time_client);
  ~COrvalinDlg() override;
  COrvalinDlg(const COrvalinDlg&) = delete;
  COrvalinDlg& operator=(const COrvalinDlg&) = delete;

  // The start sequence; true lets the focus go to the first enabled control.
  bool OnInitDialog(Controls& controls) override;
  void OnControlEvent(int id, ControlEvent event) override;
  void OnOK() override;
  void OnCancel() override;
  // The shutdown sequence, once, however the window was closed.
  void OnDestroy() override;

  // One response of the K3, handed over from the receive thread.
  void OnCatReceived(CatChunk& chunk);

  // The link to the K3 went, or came back (LinkKeeper).
  void OnLinkLost() override;
  void OnLinkBack() override;

  const LinkState& Link() const { return link_; }
  // The status line at the window's foot; exists from OnInitDialog on.
  StatusView& Status() { return *status_; }
  const DopplerState& Doppler() const { return doppler_; }
  // The rig-control port's status (RigctlStatusText); none without a listener.
  const RigctlServer* RigctlPort() const { return rigctl_ ? &*rigctl_ : nullptr; }

 private:
  void StartUp();
  // `title` makes the window's title for the band set (MainTitle, SetupTitle).
  void ApplySettings(std::string (*title)(double hz));
  void DisableOperatingControls();
  void OpenPreciseEphemeris();
  void ApplyRigctlPort();
  void ShowWindowSettings();
  void ShowWorkingFrequency();

  std::vector<EventRoute> EventTable();
  // The window's own handlers; the other events go straight to the part that owns them.
  void OnSetup();
  void OnDopplerSync();
  void OnDopplerMode();
  void ShowDopplerModeHelp();
  void OnPassChart();
  void OnRepeatCq();
  // Stop: ends a CQ, Repeat CQ and a client's transmission alike.
  void OnStop();
  // What keys the transmitter now, for the lamp and the rules below.
  Keying CurrentKeying() const;
  // The lamp, and Stop usable while anything can be stopped: after every change of keying
  // and each tick (Repeat CQ's countdown).
  void ShowKeying();
  void OnWindowTimer();
  // A set-up button while the radio transmits: says so on the status line; true when
  // `action` must not run.
  bool RefusedWhileKeyed(std::string_view button);
  // Setup is modal: not opened while Stop has work, so that Stop is never behind it when
  // the program keys.
  bool RefusedWhileStopHasWork(std::string_view window);
  // A handler that runs only while nobody keys.
  std::function<void()> SetUpButton(std::string_view button, std::function<void()> action);
  // CQ SSB and the CW messages: at once, or from the next own period with Repeat CQ.
  void Call(std::function<void()> call);
  void CallCqSsb();

  COrvalinApp& app_;
  OrvalinPlatform services_;
  TimeClient& time_client_;
  Controls* controls_ = nullptr;  // set by OnInitDialog, valid until OnDestroy returns

  // Every command and response goes through the trace, which writes only when TraceCat is
  // on; the parts below are built on the traced port.
  CatTrace cat_trace_;
  TracingSerialPort port_;
  LinkState link_;
  CatPacer pacer_;       // the buttons' and set-ups' commands, with the K3's time after switches
  VfoAPoll vfo_a_poll_;  // keeps the K3's band known
  DopplerState doppler_;
  std::string TitleText;  // base title; the mode buttons append their mode
  // What the window shows of the working frequency: in the title, the caption beside the
  // figure, the K3 picture and the status line.
  WorkingFrequency shown_working_;
  std::string shown_notice_;
  std::string shown_caption_;
  std::string shown_picture_;
  SplitResync split_;
  RepeatCq repeat_;
  bool repeat_cq_on_ = false;           // the Repeat CQ box
  std::optional<MainWindowView> view_;  // these need the controls: built at start
  std::optional<StatusLine> status_;
  std::optional<CqPlayer> cq_;  // tells the operator on the status line
  // Stop as the last mode set-up left it (false until one, and after a link loss); Stop is
  // usable when this or StopHasWork says so.
  bool stop_by_mode_ = false;
  LampLook lamp_shown_{"off", Lamp::kOff};  // the template's own
  // OnWindowTimer's, every half second.
  std::unique_ptr<Timer> window_timer_;
  PassChartDlg* chart_ = nullptr;  // while the pass chart is open
  std::optional<ModeCommands> modes_;
  // The mutual-window search and the pass chart, off this thread; joined after the tracker.
  std::optional<AstronomyThread> astronomy_;
  std::optional<DopplerTracker> tracker_;    // holds the Moon ephemeris
  std::optional<TimeSyncWorker> time_sync_;  // only when NTPSyncOn at start
  std::optional<RigctlServer> rigctl_;       // only with a listener
  ResponseQueue responses_;                  // from the receive thread, which stops before it goes
  // Opens the port, runs the receive thread, watches and brings back the link.
  std::optional<LinkKeeper> keeper_;
  std::optional<ClockWatch> clock_watch_;  // only with a ClockHealth
  bool destroyed_ = false;
  const std::vector<EventRoute> routes_ = EventTable();
};

}  // namespace orvalin
