// COrvalinDlg: the operator's main window. It owns the window's state and its parts, runs
// the start and shutdown sequences, and routes every event to its handler; what a
// handler does belongs to the part that owns it.
#pragma once

#include <optional>
#include <string>

#include "audio/cq_player.h"
#include "console/mode_commands.h"
#include "moon/doppler_state.h"
#include "moon/doppler_tick.h"
#include "moon/split_resync.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/message_box.h"
#include "platform/port_locator.h"
#include "platform/serial_port.h"
#include "platform/sleeper.h"
#include "platform/sound_output.h"
#include "platform/trace_file.h"
#include "radio/cat_chunk.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_trace.h"
#include "radio/receive_loop.h"
#include "radio/response_queue.h"
#include "radio/tracing_serial_port.h"
#include "settings/orvalin_app.h"
#include "timesync/time_client.h"
#include "timesync/time_sync_worker.h"

namespace orvalin {

// What the main window works with from outside; all must outlive it.
struct MainWindowServices {
  EventLoop& loop;
  const Clock& clock;
  SerialPort& port;
  PortLocator& ports;
  TraceFile& trace;
  DialogRunner& runner;
  SoundOutput& sound;
  FileSystem& files;
  MessageBox& messages;
  TimeClient& time_client;  // for the time-sync worker
  Sleeper& sleeper;         // its pauses
  // Reads the JPL ephemeris for the precise Moon; without one the analytic theory serves.
  FileMapper* file_mapper = nullptr;
};

inline constexpr const char* kTraceFileName = "TraceFile.txt";

class COrvalinDlg final : public DialogSink {
 public:
  COrvalinDlg(COrvalinApp& app, MainWindowServices services);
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
  void OnTimer(int id);

  const LinkState& Link() const { return link_; }
  const DopplerState& Doppler() const { return doppler_; }

 private:
  struct Route;
  static const Route kEventTable[];

  void StartUp();
  void DisableOperatingControls();
  void OpenPreciseEphemeris();
  bool OpenPort();

  // Handlers of the event table.
  void OnCwMessage1();
  void OnCwMessage2();
  void OnCwMessage3();
  void OnCwMessage4();
  void OnStop();
  void OnSplitTx();
  void OnSplitRx();
  void OnReset();
  void OnSetup();
  void OnHScroll();
  void OnCw();
  void OnSsb();
  void OnWsjt();
  void OnResyncRx();
  void OnCqSsb();
  void OnDopplerSync();

  COrvalinApp& app_;
  MainWindowServices services_;
  Controls* controls_ = nullptr;  // set by OnInitDialog, valid until OnDestroy returns

  // Every command and response goes through the trace, which writes only when TraceCat is
  // on; the parts below are built on the traced port.
  CatTrace cat_trace_;
  TracingSerialPort port_;
  LinkState link_;
  DopplerState doppler_;
  std::string TitleText;  // base title; the mode buttons append their mode
  SplitResync split_;
  CqPlayer cq_;
  std::optional<ModeCommands> modes_;        // these two need the controls: built at start
  std::optional<DopplerTracker> tracker_;    // holds the Moon ephemeris
  std::optional<TimeSyncWorker> time_sync_;  // only when NTPSyncOn at start
  ResponseQueue responses_;                  // from the receive thread, which stops before it goes
  ReceiveThread receive_;
  bool destroyed_ = false;
};

}  // namespace orvalin
