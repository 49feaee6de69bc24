// The rig-control port: a rigctld-compatible TCP server through which the operator's
// digital-mode and logging programs (Hamlib's network rig, model 2) share the K3 while this
// program holds its only CAT port. This program arbitrates; the radio is reached only
// through the main window's serial link, its pacer and its writer.
//
// Reads ("f", "m", "t", "s", ...) are answered from the K3's last reports
// (LinkState::Readings) when they are at most kRigctlFreshness old. While a client reads a
// value, it is polled through the pacer about every kRigctlPollAge (auto-information
// reports count too); a read of a value older than that waits for the poll's answer, and
// after kRigctlWaitLimit is answered "timed out" (RPRT -5). No poll goes out while a split
// or resync operation of the window runs, so none of its answers can be taken for the
// operation's.
//
// Writes go through the pacer, after what the program has queued, each followed by the
// query that reads the value back; none starts while a split or resync operation runs
// (they wait, bounded as reads are). A client that sets VFO A re-bases Doppler Sync when
// the set goes out, as Split TX does: later steps count from the new frequency and no
// owed step moves it off. Unless FINE is on, the K3 drops the hertz digit of a VFO set;
// the read-back shows where it landed.
//
// PTT: receive always goes out at once ("RX;"). Transmit is refused (RPRT -9) while the
// CQ or another client holds the transmitter, waits until the pacer has nothing queued,
// arms the port's dying gasp ("RX;") and goes out as "TX;". The holder's transmitter is
// unkeyed when it asks, disconnects, says nothing for kRigctlPttSilence, when the port is
// turned off or moved, and at Shutdown (the window closing).
//
// The protocol has no authentication: anyone who reaches the port can key the
// transmitter. The main window listens on 127.0.0.1 unless the operator sets another
// address.
//
// User-interface thread only; the listener hands events over through the event loop.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "moon/doppler_state.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/tcp_listener.h"
#include "radio/cat_pacer.h"
#include "radio/link_state.h"
#include "rigctl/rigctl_reply.h"
#include "rigctl/rigctl_request.h"
#include "rigctl/rigctl_status.h"
#include "rigctl/rigctl_values.h"

namespace orvalin {

// The server's own timer runs only while clients are connected.
inline constexpr std::chrono::milliseconds kRigctlTimerPeriod{50};
// A read is answered from a report at most this old.
inline constexpr std::chrono::milliseconds kRigctlFreshness{250};
// A value clients read is asked for again once its report is this old...
inline constexpr std::chrono::milliseconds kRigctlPollAge{150};
// ...and once more if that query had no answer within this.
inline constexpr std::chrono::milliseconds kRigctlRepoll{300};
// A value is polled for this long after a client last read it.
inline constexpr std::chrono::milliseconds kRigctlWantedFor{2000};
// A request waits at most this for a fresh report or for the link to be free; under the
// one second Hamlib's clients wait for an answer.
inline constexpr std::chrono::milliseconds kRigctlWaitLimit{800};
// A client holding the transmitter that says nothing for this long is unkeyed.
inline constexpr std::chrono::seconds kRigctlPttSilence{60};

inline constexpr TcpLimits kRigctlLimits{8, 1024, 4, 64 * 1024};

// What the server drives: the main window's, all outliving the server.
struct RigctlRadio {
  LinkState& link;
  DopplerState& doppler;
  CatPacer& pacer;
  SerialPort& port;                  // keying and unkeying, straight (unkeying never waits)
  std::function<bool()> split_busy;  // a split or resync operation runs
  std::function<bool()> cq_keyed;    // the CQ holds the transmitter
};

class RigctlServer {
 public:
  // `on_status` gets the status text (RigctlStatusText) each time it changes.
  RigctlServer(TcpListener& listener, EventLoop& loop, const Clock& clock, RigctlRadio radio,
               std::function<void(const std::string&)> on_status);
  ~RigctlServer();  // Shutdown()
  RigctlServer(const RigctlServer&) = delete;
  RigctlServer& operator=(const RigctlServer&) = delete;

  // Listens on `address`:`port` (0: off), or goes on as it is when both are unchanged.
  // A change unkeys a client's transmitter and drops every client.
  void Apply(int port, const std::string& address);

  // After each response of the K3 has been dispatched: answers the reads waiting for it.
  void OnRadioReport();

  // Unkeys a client's transmitter, drops every client and stops listening.
  void Shutdown();

  const RigctlStatus& Status() const { return status_; }
  // The client holding the transmitter, if any: the window's CQ is not sent meanwhile.
  std::optional<TcpClientId> PttHolder() const { return ptt_holder_; }

 private:
  enum Item {
    kVfoA,
    kVfoB,
    kModeA,
    kModeB,
    kBandwidthA,
    kBandwidthB,
    kSplit,
    kTransmitting,
    kCwSpeed,
    kItemCount,
  };

  struct Client {
    RigctlVfo vfo = RigctlVfo::kA;
    std::deque<std::string> lines;              // waiting their turn
    std::optional<RigctlLine> current;          // the line being answered
    std::size_t next = 0;                       // its next request
    std::string answer;                         // what its done requests answered
    std::optional<std::int64_t> waiting_since;  // the next request waits (elapsed_ms_)
    std::int64_t last_heard = 0;                // elapsed_ms_ of its last line
    bool quitting = false;
  };

  // The outcome of one request: answered, or waiting for the radio or the link.
  struct Outcome {
    bool wait = false;
    RigctlResult result;
  };

  void TakeEvents();
  void Serve(TcpClientId id, Client& client);
  void ServeAll();
  Outcome Execute(TcpClientId id, Client& client, const RigctlRequest& request);
  Outcome Read(std::initializer_list<Item> items, const std::function<RigctlResult()>& answer);
  Outcome Write(std::initializer_list<Item> items, const std::string& commands,
                CatPacer::Callback before_write = {});
  Outcome SetPtt(TcpClientId id, int value);
  Outcome SetFrequency(RigctlVfo vfo, const std::string& text);
  Outcome SetMode(RigctlVfo vfo, const std::string& mode, const std::string& passband);
  RigctlResult ModeResult(RigctlVfo vfo) const;

  bool Fresh(Item item) const;
  void Want(std::initializer_list<Item> items);
  void Poll();
  // The timer: polls, ends waits, unkeys a silent holder.
  void OnTimer();
  void Unkey(const char* why);
  void StopListening();
  void Publish();

  TcpListener& listener_;
  EventLoop& loop_;
  std::unique_ptr<Timer> timer_;
  const Clock& clock_;
  RigctlRadio radio_;
  std::function<void(const std::string&)> on_status_;

  bool listening_ = false;
  RigctlStatus status_;
  std::string status_text_;
  std::map<TcpClientId, Client> clients_;
  std::vector<TcpEvent> events_;  // taken from the listener, kept for its capacity
  std::optional<TcpClientId> ptt_holder_;
  // Milliseconds the timer has counted while clients were connected: a clock that never
  // goes back, for waits and silences.
  std::int64_t elapsed_ms_ = 0;
  std::array<std::int64_t, kItemCount> wanted_until_{};
  std::array<std::optional<UtcNow>, kItemCount> asked_at_{};  // the last query of each
  // Posted hand-overs check it, so none reaches a destroyed server.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvalin
