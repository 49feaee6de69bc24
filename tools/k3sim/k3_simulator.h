// The simulated K3 on a pseudo-terminal: the program (or a test) opens SlavePath() as its
// serial port; a thread of the simulator answers on the master side.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "k3sim/command_pacer.h"
#include "k3sim/k3_model.h"
#include "k3sim/panel_action.h"
#include "platform/posix/pseudo_terminal.h"

namespace orvalin::k3sim {

struct Options {
  K3State initial;
  std::chrono::milliseconds reply_delay{0};  // from a command's arrival to its reply
  std::size_t chunk_bytes = 0;               // replies written this many bytes at a time
  std::chrono::milliseconds chunk_gap{2};    // pause between those pieces
  double noise_rate = 0.0;       // chance, per reply byte, of a random byte put before it
  std::uint32_t noise_seed = 1;  // same seed, same noise
  // The timing model (command_pacer.h): band changes and switch presses keep the K3
  // busy; what comes meanwhile waits in an input buffer of kInputBufferBytes or is lost.
  bool timing = false;
  std::string log_path;    // every command with a time stamp and its reply
  std::string state_path;  // the state as JSON, rewritten after each burst of commands
  std::string link_path;   // a symbolic link to the slave, e.g. ".../Com1"
};

class K3Simulator {
 public:
  // Makes the pseudo-terminal (and the link). Ok() says whether that worked.
  explicit K3Simulator(Options options);
  ~K3Simulator();
  K3Simulator(const K3Simulator&) = delete;
  K3Simulator& operator=(const K3Simulator&) = delete;

  bool Ok() const { return ok_; }
  // The device to open, e.g. "/dev/pts/3"; empty when !Ok().
  std::string SlavePath() const { return pty_.SlavePath(); }

  // Starts answering. False when !Ok() or the log cannot be opened.
  bool Start();
  // Stops answering and joins the thread; the pseudo-terminal stays. Safe to call twice.
  void Stop();
  // Stops and closes the pseudo-terminal: the program's port sees its device go away.
  void Unplug();

  // Thread-safe copy of the current state.
  K3State Snapshot() const;
  // Writes `bytes` to the line as if the K3 had sent them unasked (any thread).
  bool Inject(std::string_view bytes);

  // The front panel, from any thread: the state changes, the action goes to the log, and
  // the auto-info report of the present AI mode (K3Model::Operate) goes to the line.
  // False only when there was a report and it could not be written.
  bool Operate(const PanelAction& action);
  bool TurnVfoA(std::int64_t hz) { return Operate({PanelControl::kVfoA, hz, false}); }
  bool TurnVfoB(std::int64_t hz) { return Operate({PanelControl::kVfoB, hz, false}); }
  bool PressRev() { return Operate({PanelControl::kRev, 0, true}); }
  bool ReleaseRev() { return Operate({PanelControl::kRev, 0, false}); }
  bool KeyPtt(bool down) { return Operate({PanelControl::kPtt, 0, down}); }

 private:
  void Run();
  void Process(std::string_view bytes);
  void WakeAt(std::optional<CommandPacer::Clock::time_point> due);
  void RunAlarm();
  void Answer(const std::vector<Exchange>& exchanges, const K3State& after);
  void Record(const std::string& line, const K3State& after);
  bool WriteReplies(std::string replies);
  bool Pause(std::chrono::milliseconds span);  // false when stopping
  void WriteStateFile(const K3State& state);

  Options options_;
  posix::PseudoTerminal pty_;
  bool ok_ = false;

  mutable std::mutex state_mutex_;
  K3Model model_;
  std::unique_ptr<CommandPacer> pacer_;  // only with the timing model

  std::mutex send_mutex_;  // one reply or report at a time, noise included
  std::mt19937 noise_;
  std::mutex write_mutex_;   // the master descriptor
  std::mutex record_mutex_;  // the log and the state file
  std::ofstream log_;

  std::mutex stop_mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::optional<CommandPacer::Clock::time_point> alarm_at_;  // wake the reader then
  std::thread thread_;
  std::thread alarm_;
};

}  // namespace orvalin::k3sim
