// The rig-control port: a rigctld-compatible TCP server through which the operator's
// digital-mode and logging programs (Hamlib's network rig, model 2) share the K3 while this
// program holds its only CAT port. This program arbitrates; the radio is reached only
// through the main window's serial link, its pacer and its writer.
//
// Reads ("f", "m", "t", "s", ...) are answered from the K3's last reports
// (LinkState::Readings) when they are at most kRigctlFreshness old (auto-information
// reports count too); one older than kRigctlRefreshAge asks the K3 again meanwhile. A read
// of an older value asks the K3 for it through the pacer and waits for the answer; after
// kRigctlWaitLimit it is answered "timed out" (RPRT -5). So the K3 is asked only for what clients
// read, at most as often as they read it, and nothing while none reads: several clients reading the
// same value share one query per kRigctlFreshness. No query goes out while a split or resync
// operation of the window runs, so none of its answers can be taken for the operation's.
//
// Writes go through the pacer, after what the program has queued, each followed by the
// query that reads the value back; none starts while a split or resync operation runs
// (they wait, bounded as reads are). A write is answered only when the radio has
// confirmed it: RPRT 0 once the read-back, received after the query went out, shows the
// value (a VFO within the K3's ignored hertz digit, k3::kIgnoredHertz); RPRT -9 when it
// shows another value, or the K3 refused ("?;"), and no read-back showing the value
// followed within kRigctlRefusalGrace; RPRT -5 when the radio said nothing for kRigctlWaitLimit
// after the query went out. Time spent queued behind paced commands (a band change holds the next
// ones kBandChangeGap) does not count, so a read after any number of paced writes waits
// for them. A client that sets VFO A re-bases Doppler Sync when the set goes out, as
// Split TX does: later steps count from the new frequency and no owed step moves it off.
// Split on ("S 1") with VFO B on another band than VFO A first puts VFO B on VFO A's
// frequency, as the K3 refuses a cross-band split; a split frequency ("I") on another band
// than VFO A is refused (RPRT -1). A frequency no K3 can tune (k3_tuning_ranges.h) is
// refused (RPRT -1) and never sent.
//
// PTT: receive always goes out at once ("RX;"). Transmit is refused (RPRT -9) while the
// CQ or another client holds the transmitter, waits until the pacer has nothing queued,
// arms the port's dying gasp ("RX;") and goes out as "TX;". Either is read back with
// "TQ;" and sent again up to kRigctlPttTries times while the K3 refuses it; a transmit
// never confirmed is unkeyed ("RX;") and answered RPRT -9. The holder's transmitter is
// unkeyed when it asks, disconnects, says nothing for kRigctlPttSilence, when the port is
// turned off or moved, and at Shutdown (the window closing). The status line names the
// holder's address.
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
#include "tracking/doppler_state.h"

namespace orvalin {

// The server's own timer runs only while clients are connected.
inline constexpr std::chrono::milliseconds kRigctlTimerPeriod{50};
// A read is answered from a report at most this old: as long as Hamlib's own rigctld
// keeps its answers (its cache of 500 ms), so that clients reading many times a second
// cost the line no more than through rigctld.
inline constexpr std::chrono::milliseconds kRigctlFreshness{500};
// A read of a value older than this is answered from it and asks the K3 again, so that
// clients reading often seldom wait for the K3: the answer has the rest of the freshness
// to come, even behind a paced write.
inline constexpr std::chrono::milliseconds kRigctlRefreshAge{300};
// A value a read waits for is asked for once more if its query had no answer within this.
inline constexpr std::chrono::milliseconds kRigctlRepoll{300};
// A request waits at most this for a fresh report or for the link to be free; under the
// one second Hamlib's clients wait for an answer.
inline constexpr std::chrono::milliseconds kRigctlWaitLimit{800};
// After a refusal ("?;"), the read-back that would still show the set taken is awaited
// this long: the K3 answers a query within tens of milliseconds.
inline constexpr std::chrono::milliseconds kRigctlRefusalGrace{150};
// "TX;" or "RX;" goes out at most this many times while the K3 refuses it.
inline constexpr int kRigctlPttTries = 3;
// The K3 sets a passband in its own steps: a read-back this close counts as the width set.
inline constexpr std::int64_t kRigctlPassbandStepHz = 50;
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
  std::function<void()> keying_changed = {};  // a client took or let go of the transmitter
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
  // Its address ("127.0.0.1:40312"), as the listener gave it; empty when none holds it.
  std::string PttHolderAddress() const;
  // The operator's Stop: unkeys the client holding the transmitter, if any, and says so on
  // the status line. The client stays connected; its next "T 1" keys again.
  void UnkeyHolder();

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
    kDataMode,
    kRfPower,
    kAgc,
    kRit,
    kXit,
    kRitOffset,
    kKeyer,
    kSMeter,
    kItemCount,
  };

  // A value a write must leave: the item's reading within `tolerance` of `value`.
  struct Expected {
    Item item;
    std::int64_t value;
    std::int64_t tolerance = 0;
  };

  // A write gone to the pacer (or the port), awaiting the radio's confirmation.
  struct PendingWrite {
    std::uint64_t serial = 0;  // tells this write from a later one of the same client
    std::vector<Expected> expected;
    std::optional<UtcNow> sent;            // when its read-back query went out
    std::int64_t sent_ms = 0;              // the same, as elapsed_ms_
    std::optional<std::int64_t> doubt_ms;  // a "?;" or another value came after it went out
    std::string again;                     // PTT: sent again on a refusal
    int tries_left = 0;
    bool keying = false;  // "T 1": unkeyed if never confirmed
  };

  struct Client {
    std::string address;  // the peer's, as the listener gave it
    RigctlVfo vfo = RigctlVfo::kA;
    std::optional<PendingWrite> pending;        // the current request's write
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
  // Every place is taken and `newcomer` came: makes room (rigctl_eviction.h).
  void Evict(TcpClientId newcomer);
  void Serve(TcpClientId id, Client& client);
  void ServeAll();
  Outcome Execute(TcpClientId id, Client& client, const RigctlRequest& request);
  Outcome Read(std::initializer_list<Item> items, const std::function<RigctlResult()>& answer);
  Outcome Write(TcpClientId id, Client& client, std::vector<Expected> expected,
                const std::string& commands, std::function<void()> before_write = {});
  Outcome Confirm(Client& client);
  void SendPttAgain(PendingWrite& pending);
  Outcome SetPtt(TcpClientId id, Client& client, int value);
  Outcome SetFrequency(TcpClientId id, Client& client, RigctlVfo vfo, const std::string& text);
  Outcome SetSplit(TcpClientId id, Client& client, bool on);
  Outcome SetMode(TcpClientId id, Client& client, RigctlVfo vfo, const std::string& mode,
                  const std::string& passband);
  RigctlResult ModeResult(RigctlVfo vfo) const;
  // Levels, functions, RIT and XIT, morse (rigctl_levels.cpp).
  Outcome GetLevel(const std::string& level);
  Outcome SetLevel(TcpClientId id, Client& client, const std::string& level,
                   const std::string& value);
  Outcome GetFunction(const std::string& function);
  Outcome SetFunction(TcpClientId id, Client& client, const std::string& function,
                      const std::string& value);
  Outcome SetOffset(TcpClientId id, Client& client, const std::string& hz);
  Outcome SendMorse(TcpClientId id, Client& client, const std::string& text);

  bool Fresh(Item item, std::chrono::milliseconds within = kRigctlFreshness) const;
  // The item's last reading, as a number.
  struct ItemReading {
    std::optional<std::int64_t> value;
    UtcNow received;
  };
  ItemReading ReadingOf(Item item) const;
  void Forget(Item item);  // what the radio said before a set is no answer any more
  void Need(Item item);    // a read waits for it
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
  std::uint64_t write_serial_ = 0;
  // Milliseconds the timer has counted while clients were connected: a clock that never
  // goes back, for waits and silences.
  std::int64_t elapsed_ms_ = 0;
  std::array<std::int64_t, kItemCount> needed_until_{};
  std::array<std::optional<UtcNow>, kItemCount> asked_at_{};  // the last query of each
  // Posted hand-overs check it, so none reaches a destroyed server.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvalin
