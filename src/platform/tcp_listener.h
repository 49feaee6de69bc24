// A TCP server of text lines, for a line protocol on a local port (the rig-control port).
// Its own thread does every socket operation, so the user-interface thread never waits on
// a client: it takes the clients' events (connected, one complete line, closed) in a batch
// and hands each line one answer, which the thread sends when the client takes it.
//
// What a client can cost is bounded (TcpLimits). Places: when max_clients clients are
// connected, one more is still taken and handed over (kConnected), so that idle
// connections cannot lock a newcomer out; the owner then Closes one client of its choice
// (the rig-control port: rigctl/rigctl_eviction.h). While max_clients + 1 are connected,
// any further client is closed as it connects. A line longer than max_line, or a client
// whose answers waiting to be sent grow past max_output (it does not read them), is
// closed, and neither touches the other clients. A client with max_unanswered lines handed over and
// not yet answered is not read meanwhile (its own bytes wait in the kernel), so the events waiting
// stay bounded too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

using TcpClientId = std::uint64_t;

enum class TcpEventKind {
  kConnected,  // `text`: the client's address and port ("127.0.0.1:40312", "[::1]:40312")
  kLine,       // `text`: one line without its "\n" (nor a "\r" before it)
  kClosed,     // `text`: why, in words ("closed by the client", "line longer than 1024 bytes")
};

struct TcpEvent {
  TcpEventKind kind;
  TcpClientId client;
  std::string text;
};

struct TcpLimits {
  std::size_t max_clients = 8;  // served at once; one more is held until the owner chooses
  std::size_t max_line = 1024;
  std::size_t max_unanswered = 4;
  std::size_t max_output = 64 * 1024;
};

class TcpListener {
 public:
  virtual ~TcpListener() = default;

  // Listens at `address` (a numeric IPv4 or IPv6 address; no name is looked up) and
  // `port`, and starts the thread. Empty when listening; otherwise the reason in words
  // ("Address already in use") and nothing runs. `events_waiting` is called on the
  // listener's thread when events come to wait where none waited: it must only hand over
  // (post a task that calls TakeEvents). A second Start without Stop fails.
  virtual std::string Start(const std::string& address, std::uint16_t port, const TcpLimits& limits,
                            std::function<void()> events_waiting) = 0;

  // The events waiting, in order, appended to `events`. Every client that connected is
  // closed by exactly one kClosed event, unless Stop came first.
  virtual void TakeEvents(std::vector<TcpEvent>& events) = 0;

  // The answer to the oldest unanswered line of `client`; empty bytes answer with
  // nothing. Ignored for a client that is closed.
  virtual void Answer(TcpClientId client, std::string_view bytes) = 0;

  // Closes `client` once its answers have gone out (or after a second, if it does not
  // take them); its kClosed event follows.
  virtual void Close(TcpClientId client) = 0;

  // Closes every client and the listening socket and joins the thread; the events not
  // taken are dropped. Bounded: nothing in it waits on a client. Start may follow.
  virtual void Stop() = 0;
};

}  // namespace orvalin
