// The rig-control port's Winsock listener against hostile clients on 127.0.0.1, as the
// POSIX one is tested: long lines, binary junk, a hundred connections, a client that never
// reads, a crowd beyond the limit. A well-behaved client keeps being answered throughout,
// and the thread that answers (the user-interface thread in the program) keeps its tick.
#include "platform/win32/tcp_listener_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvalin::win32 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Winsock : public ::testing::Environment {
 public:
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { WSACleanup(); }
};
const auto* const kWinsock = ::testing::AddGlobalTestEnvironment(new Winsock);

// A client socket connected to 127.0.0.1:`port`, or INVALID_SOCKET; `receive_buffer`
// bytes of buffer when not 0.
SOCKET ConnectTo(std::uint16_t port, int receive_buffer = 0) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (receive_buffer > 0)
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receive_buffer),
               sizeof receive_buffer);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

bool SendAll(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    const int sent = send(s, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Readable within 20 ms.
bool Readable(SOCKET s) {
  fd_set read_set;
  FD_ZERO(&read_set);
  FD_SET(s, &read_set);
  timeval wait{0, 20000};
  return select(0, &read_set, nullptr, nullptr, &wait) > 0;
}

// Reads up to "\n" within `timeout`; empty on a timeout or a close.
std::string ReadLine(SOCKET s, milliseconds timeout) {
  std::string line;
  const auto give_up = Clock::now() + timeout;
  while (Clock::now() < give_up) {
    if (!Readable(s))
      continue;
    char c = 0;
    if (recv(s, &c, 1, 0) != 1)
      return {};
    if (c == '\n')
      return line;
    line += c;
  }
  return {};
}

// True once the peer has closed `s` (within `timeout`).
bool ClosedByPeer(SOCKET s, milliseconds timeout) {
  const auto give_up = Clock::now() + timeout;
  char buffer[4096];
  while (Clock::now() < give_up) {
    if (!Readable(s))
      continue;
    const int got = recv(s, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && WSAGetLastError() == WSAECONNRESET))
      return true;
  }
  return false;
}

// The listener with an answering thread in the part of the user-interface thread: it
// takes the events when told, answers each line "ok <line>" ("big" gets 8 KiB), and runs
// a 50 ms tick, noting how late each tick came.
class ListenerRig {
 public:
  explicit ListenerRig(TcpLimits limits = {}) {
    for (std::uint16_t port = 41200; port < 41300 && port_ == 0; ++port) {
      if (listener_.Start("127.0.0.1", port, limits, [this] { Notify(); }).empty())
        port_ = port;
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~ListenerRig() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    listener_.Stop();
  }
  std::uint16_t Port() const { return port_; }
  milliseconds LatestTick() const { return milliseconds(latest_tick_ms_.load()); }
  int Closed() const { return closed_.load(); }

 private:
  void Notify() {
    std::lock_guard lock(mutex_);
    waiting_ = true;
    wake_.notify_all();
  }
  void Run() {
    auto next_tick = Clock::now() + milliseconds(50);
    std::vector<TcpEvent> events;
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait_until(lock, next_tick, [this] { return stop_ || waiting_; });
      const auto now = Clock::now();
      if (now >= next_tick) {
        const auto late = std::chrono::duration_cast<milliseconds>(now - next_tick).count();
        latest_tick_ms_ = std::max<long>(latest_tick_ms_.load(), late);
        next_tick += milliseconds(50);
      }
      if (!waiting_)
        continue;
      waiting_ = false;
      lock.unlock();
      events.clear();
      listener_.TakeEvents(events);
      for (const TcpEvent& event : events) {
        if (event.kind == TcpEventKind::kClosed)
          ++closed_;
        if (event.kind != TcpEventKind::kLine)
          continue;
        listener_.Answer(event.client, event.text == "big" ? std::string(8192, 'x') + "\n"
                                                           : "ok " + event.text + "\n");
      }
      lock.lock();
    }
  }

  TcpListenerWin32 listener_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool waiting_ = false;
  bool stop_ = false;
  std::atomic<long> latest_tick_ms_{0};
  std::atomic<int> closed_{0};
};

// The well-behaved client asks and is answered within a generous bound.
void ExpectAnswered(SOCKET good, const std::string& what) {
  ASSERT_TRUE(SendAll(good, what + "\n"));
  EXPECT_EQ(ReadLine(good, milliseconds(2000)), "ok " + what);
}

TEST(TcpListenerWin32, SaysWhyItCannotListen) {
  ListenerRig rig;
  ASSERT_NE(rig.Port(), 0);
  TcpListenerWin32 second;
  EXPECT_NE(second.Start("127.0.0.1", rig.Port(), {}, [] {}), "") << "the port is taken";
  EXPECT_NE(second.Start("localhost", rig.Port() + 1, {}, [] {}), "") << "no name lookup";
  EXPECT_EQ(second.Start("::1", rig.Port() + 1, {}, [] {}), "") << "IPv6 too";
  EXPECT_EQ(second.Start("::1", rig.Port() + 1, {}, [] {}), "already listening");
  second.Stop();
  EXPECT_EQ(second.Start("127.0.0.1", rig.Port() + 1, {}, [] {}), "") << "Start after Stop";
}

TEST(TcpListenerWin32, LinesAreAnsweredInOrderAndCutAtNewline) {
  ListenerRig rig;
  const SOCKET s = ConnectTo(rig.Port());
  ASSERT_NE(s, INVALID_SOCKET);
  ASSERT_TRUE(SendAll(s, "f\r\nm\nt"));
  EXPECT_EQ(ReadLine(s, milliseconds(2000)), "ok f");
  EXPECT_EQ(ReadLine(s, milliseconds(2000)), "ok m");
  ASSERT_TRUE(SendAll(s, "\n"));
  EXPECT_EQ(ReadLine(s, milliseconds(2000)), "ok t");
  closesocket(s);
}

TEST(TcpListenerWin32, HostileClientsAreDroppedAndTheOthersKeepBeingAnswered) {
  ListenerRig rig;
  const SOCKET good = ConnectTo(rig.Port());
  ASSERT_NE(good, INVALID_SOCKET);
  ExpectAnswered(good, "f");

  // A line longer than 1 KiB, without its end or with it.
  for (const bool ended : {false, true}) {
    const SOCKET long_line = ConnectTo(rig.Port());
    ASSERT_TRUE(SendAll(long_line, std::string(2000, 'F') + (ended ? "\n" : "")));
    EXPECT_TRUE(ClosedByPeer(long_line, milliseconds(2000)));
    closesocket(long_line);
    ExpectAnswered(good, "after a long line");
  }

  // Binary junk, zero bytes included, is lines like any other.
  const SOCKET junk = ConnectTo(rig.Port());
  ASSERT_TRUE(SendAll(junk, std::string("\x00\xff\x01\x1b[2J\n", 8)));
  EXPECT_EQ(ReadLine(junk, milliseconds(2000)).substr(0, 3), "ok ");
  closesocket(junk);
  ExpectAnswered(good, "after junk");

  // A client that asks for much and never reads is dropped once its answers pile up.
  const SOCKET deaf = ConnectTo(rig.Port(), 4096);
  u_long non_blocking = 1;
  ioctlsocket(deaf, FIONBIO, &non_blocking);
  std::string asks;
  for (int i = 0; i < 2000; ++i)
    asks += "big\n";
  // What the stack takes now: the listener reads a few lines at a time.
  (void)send(deaf, asks.data(), static_cast<int>(asks.size()), 0);
  ExpectAnswered(good, "while one does not read");
  bool deaf_dropped = false;
  for (int i = 0; i < 500 && !deaf_dropped; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
    deaf_dropped = rig.Closed() >= 4;
  }
  EXPECT_TRUE(deaf_dropped) << "the client that does not read is dropped";
  closesocket(deaf);

  // A hundred connections, each gone at once.
  for (int i = 0; i < 100; ++i) {
    const SOCKET s = ConnectTo(rig.Port());
    if (s != INVALID_SOCKET)
      closesocket(s);
    std::this_thread::sleep_for(milliseconds(5));
  }
  ExpectAnswered(good, "after a hundred connections");
  std::this_thread::sleep_for(milliseconds(300));  // the last of them are gone

  // Beyond eight at a time they are closed as they come.
  std::vector<SOCKET> crowd;
  for (int i = 0; i < 12; ++i)
    crowd.push_back(ConnectTo(rig.Port()));
  int refused = 0;
  for (const SOCKET s : crowd) {
    refused += ClosedByPeer(s, milliseconds(300)) ? 1 : 0;
    closesocket(s);
  }
  // Eight clients and one newcomer for the owner to make room for (this rig makes none),
  // the good one included (a client of the hundred the listener has not yet seen go may
  // still count).
  EXPECT_GE(refused, 12 - 8);
  ExpectAnswered(good, "after the crowd");

  // Forty times the tick's period: under Wine every socket call goes through its server,
  // and on a loaded 2-core machine the answering thread has waited a second and a half
  // for a core. A tick held up by the listener itself would be late by the whole run.
  EXPECT_LT(rig.LatestTick(), milliseconds(2000));
  closesocket(good);
}

TEST(TcpListenerWin32, AClientAskedToCloseGetsItsLastAnswerFirst) {
  TcpListenerWin32 listener;
  std::atomic<bool> waiting{false};
  std::uint16_t port = 0;
  for (std::uint16_t p = 41300; p < 41400 && port == 0; ++p) {
    if (listener.Start("127.0.0.1", p, {}, [&] { waiting = true; }).empty())
      port = p;
  }
  ASSERT_NE(port, 0);
  const SOCKET s = ConnectTo(port);
  ASSERT_TRUE(SendAll(s, "q\n"));
  std::vector<TcpEvent> events;
  for (int i = 0; i < 200 && events.size() < 2; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    listener.TakeEvents(events);
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, TcpEventKind::kLine);
  listener.Answer(events[1].client, "RPRT 0\n");
  listener.Close(events[1].client);
  EXPECT_EQ(ReadLine(s, milliseconds(2000)), "RPRT 0");
  EXPECT_TRUE(ClosedByPeer(s, milliseconds(2000)));
  events.clear();
  for (int i = 0; i < 200 && events.empty(); ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    listener.TakeEvents(events);
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TcpEventKind::kClosed);
  closesocket(s);
  listener.Stop();
}

// All places taken: the ninth client is handed over (with its address, as the POSIX layer
// gives it), and the owner's Close of another makes the room; a tenth, before that, is
// closed as it connects.
TEST(TcpListenerWin32, ANewcomerBeyondThePlacesIsHandedOverForTheOwnerToMakeRoom) {
  TcpListenerWin32 listener;
  std::atomic<bool> waiting{false};
  std::uint16_t port = 0;
  const TcpLimits limits{2, 1024, 4, 64 * 1024};
  for (std::uint16_t p = 41400; p < 41500 && port == 0; ++p) {
    if (listener.Start("127.0.0.1", p, limits, [&] { waiting = true; }).empty())
      port = p;
  }
  ASSERT_NE(port, 0);
  std::vector<TcpEvent> connections;
  // The connections until `count` more clients have connected, within 2 s.
  auto connected = [&](std::size_t count) {
    const std::size_t before = connections.size();
    const auto give_up = Clock::now() + milliseconds(2000);
    std::vector<TcpEvent> events;
    while (connections.size() < before + count && Clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
      events.clear();
      listener.TakeEvents(events);
      for (const TcpEvent& event : events) {
        if (event.kind == TcpEventKind::kConnected)
          connections.push_back(event);
      }
    }
    return connections.size() - before;
  };
  const SOCKET first = ConnectTo(port);
  const SOCKET second = ConnectTo(port);
  ASSERT_EQ(connected(2), 2U);
  const SOCKET third = ConnectTo(port);
  ASSERT_EQ(connected(1), 1U) << "the newcomer is handed over, not closed";
  sockaddr_in own{};
  int own_length = sizeof own;
  getsockname(third, reinterpret_cast<sockaddr*>(&own), &own_length);
  EXPECT_EQ(connections.back().text, "127.0.0.1:" + std::to_string(ntohs(own.sin_port)));
  const SOCKET fourth = ConnectTo(port);
  EXPECT_TRUE(ClosedByPeer(fourth, milliseconds(1000))) << "none beyond the newcomer";
  listener.Close(connections.front().client);  // the owner's choice: the first
  EXPECT_TRUE(ClosedByPeer(first, milliseconds(1000)));
  ASSERT_TRUE(SendAll(third, "f\n"));
  EXPECT_FALSE(ClosedByPeer(second, milliseconds(200)));
  EXPECT_FALSE(ClosedByPeer(third, milliseconds(200)));
  for (const SOCKET s : {first, second, third, fourth})
    closesocket(s);
  listener.Stop();
}

}  // namespace
}  // namespace orvalin::win32
