// The rig-control port's listener against hostile clients on 127.0.0.1: long lines, binary
// junk, a hundred connections a second, a client that never reads. A well-behaved client
// keeps being answered throughout, and the thread that answers (the user-interface thread
// in the program) keeps its tick.
#include "platform/posix/tcp_listener_posix.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvalin::posix {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A client socket connected to 127.0.0.1:`port`, or -1; `receive_buffer` bytes of kernel
// buffer when not 0.
int ConnectTo(std::uint16_t port, int receive_buffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receive_buffer > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads up to "\n" within `timeout`; empty on a timeout or a close.
std::string ReadLine(int fd, milliseconds timeout) {
  std::string line;
  const auto give_up = Clock::now() + timeout;
  while (Clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0)
      continue;
    char c = 0;
    if (::recv(fd, &c, 1, 0) != 1)
      return {};
    if (c == '\n')
      return line;
    line += c;
  }
  return {};
}

// True once the peer has closed `fd` (within `timeout`).
bool ClosedByPeer(int fd, milliseconds timeout) {
  const auto give_up = Clock::now() + timeout;
  char buffer[4096];
  while (Clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0)
      continue;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno == ECONNRESET))
      return true;
  }
  return false;
}

// The listener with an answering thread in the part of the user-interface thread: it
// takes the events when told, answers each line "ok <line>" ("big" gets 8 KiB, "who" the
// address the client connected from), and runs
// a 50 ms tick, noting how late each tick came.
class ListenerRig {
 public:
  explicit ListenerRig(TcpLimits limits = {}) {
    for (std::uint16_t port = 41000; port < 41100 && port_ == 0; ++port) {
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
        if (event.kind == TcpEventKind::kConnected)
          addresses_[event.client] = event.text;
        if (event.kind != TcpEventKind::kLine)
          continue;
        const std::string text = event.text == "who" ? addresses_[event.client] : event.text;
        listener_.Answer(event.client,
                         event.text == "big" ? std::string(8192, 'x') + "\n" : "ok " + text + "\n");
      }
      lock.lock();
    }
  }

  TcpListenerPosix listener_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool waiting_ = false;
  bool stop_ = false;
  std::atomic<long> latest_tick_ms_{0};
  std::atomic<int> closed_{0};
  std::map<TcpClientId, std::string> addresses_;  // the rig's thread only
};

// The well-behaved client asks and is answered within a generous bound.
void ExpectAnswered(int good, const std::string& what) {
  ASSERT_TRUE(SendAll(good, what + "\n"));
  EXPECT_EQ(ReadLine(good, milliseconds(2000)), "ok " + what);
}

TEST(TcpListenerPosix, SaysWhyItCannotListen) {
  ListenerRig rig;
  ASSERT_NE(rig.Port(), 0);
  TcpListenerPosix second;
  EXPECT_EQ(second.Start("127.0.0.1", rig.Port(), {}, [] {}), "Address already in use");
  EXPECT_NE(second.Start("localhost", rig.Port() + 1, {}, [] {}), "") << "no name lookup";
}

TEST(TcpListenerPosix, LinesAreAnsweredInOrderAndCutAtNewline) {
  ListenerRig rig;
  const int fd = ConnectTo(rig.Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "f\r\nm\nt"));
  EXPECT_EQ(ReadLine(fd, milliseconds(2000)), "ok f");
  EXPECT_EQ(ReadLine(fd, milliseconds(2000)), "ok m");
  ASSERT_TRUE(SendAll(fd, "\n"));
  EXPECT_EQ(ReadLine(fd, milliseconds(2000)), "ok t");
  ::close(fd);
}

// The window names the client that keys by where it connects from.
TEST(TcpListenerPosix, TellsWhereEachClientConnectsFrom) {
  ListenerRig rig;
  const int fd = ConnectTo(rig.Port());
  ASSERT_GE(fd, 0);
  sockaddr_in local{};
  socklen_t length = sizeof local;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length), 0);
  ASSERT_TRUE(SendAll(fd, "who\n"));
  EXPECT_EQ(ReadLine(fd, milliseconds(2000)),
            "ok 127.0.0.1:" + std::to_string(ntohs(local.sin_port)));
  ::close(fd);
}

TEST(TcpListenerPosix, HostileClientsAreDroppedAndTheOthersKeepBeingAnswered) {
  ListenerRig rig;
  const int good = ConnectTo(rig.Port());
  ASSERT_GE(good, 0);
  ExpectAnswered(good, "f");

  // A line longer than 1 KiB, without its end or with it.
  for (const bool ended : {false, true}) {
    const int long_line = ConnectTo(rig.Port());
    ASSERT_TRUE(SendAll(long_line, std::string(2000, 'F') + (ended ? "\n" : "")));
    EXPECT_TRUE(ClosedByPeer(long_line, milliseconds(2000)));
    ::close(long_line);
    ExpectAnswered(good, "after a long line");
  }

  // Binary junk, zero bytes included, is lines like any other.
  const int junk = ConnectTo(rig.Port());
  ASSERT_TRUE(SendAll(junk, std::string("\x00\xff\x01\x1b[2J\n", 8)));
  EXPECT_EQ(ReadLine(junk, milliseconds(2000)).substr(0, 3), "ok ");
  ::close(junk);
  ExpectAnswered(good, "after junk");

  // A client that asks for much and never reads is dropped once its answers pile up.
  const int deaf = ConnectTo(rig.Port(), 4096);
  std::string asks;
  for (int i = 0; i < 2000; ++i)
    asks += "big\n";
  // What the kernel takes now: the listener reads a few lines at a time.
  (void)::send(deaf, asks.data(), asks.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ExpectAnswered(good, "while one does not read");
  bool deaf_dropped = false;
  for (int i = 0; i < 100 && !deaf_dropped; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
    deaf_dropped = rig.Closed() >= 4;
  }
  EXPECT_TRUE(deaf_dropped) << "the client that does not read is dropped";
  ::close(deaf);

  // A hundred connections in a second, each gone at once; beyond eight at a time they are
  // refused.
  const auto start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    const int fd = ConnectTo(rig.Port());
    if (fd >= 0)
      ::close(fd);
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  ExpectAnswered(good, "after a hundred connections");
  std::this_thread::sleep_for(milliseconds(300));  // the last of them are gone

  std::vector<int> crowd;
  for (int i = 0; i < 12; ++i)
    crowd.push_back(ConnectTo(rig.Port()));
  int refused = 0;
  for (const int fd : crowd) {
    refused += ClosedByPeer(fd, milliseconds(300)) ? 1 : 0;
    ::close(fd);
  }
  // Eight clients and one newcomer for the owner to make room for (this rig makes none),
  // the good one included (a client of the hundred the listener has not yet seen go may
  // still count).
  EXPECT_GE(refused, 12 - 8);
  ExpectAnswered(good, "after the crowd");

  // Ten times the tick's period, for a loaded machine.
  EXPECT_LT(rig.LatestTick(), milliseconds(500));
  ::close(good);
}

// All places taken: the ninth client is handed over, and the owner's Close of another
// makes the room; a tenth, before that, is closed as it connects.
TEST(TcpListenerPosix, ANewcomerBeyondThePlacesIsHandedOverForTheOwnerToMakeRoom) {
  TcpListenerPosix listener;
  std::mutex mutex;
  std::condition_variable told;
  bool waiting = false;
  std::uint16_t port = 0;
  const TcpLimits limits{2, 1024, 4, 64 * 1024};
  for (std::uint16_t candidate = 41100; candidate < 41200 && port == 0; ++candidate) {
    if (listener
            .Start("127.0.0.1", candidate, limits,
                   [&] {
                     std::lock_guard lock(mutex);
                     waiting = true;
                     told.notify_all();
                   })
            .empty()) {
      port = candidate;
    }
  }
  ASSERT_NE(port, 0);
  std::vector<TcpEvent> events;
  // The events until `count` clients have connected, within 2 s.
  auto connected = [&](std::size_t count) {
    std::vector<TcpClientId> ids;
    const auto give_up = Clock::now() + milliseconds(2000);
    while (ids.size() < count && Clock::now() < give_up) {
      std::unique_lock lock(mutex);
      told.wait_until(lock, give_up, [&] { return waiting; });
      waiting = false;
      lock.unlock();
      events.clear();
      listener.TakeEvents(events);
      for (const TcpEvent& event : events) {
        if (event.kind == TcpEventKind::kConnected)
          ids.push_back(event.client);
      }
    }
    return ids;
  };
  const int first = ConnectTo(port);
  const int second = ConnectTo(port);
  ASSERT_EQ(connected(2).size(), 2U);
  const int third = ConnectTo(port);
  const auto newcomer = connected(1);
  ASSERT_EQ(newcomer.size(), 1U) << "the newcomer is handed over, not closed";
  const int fourth = ConnectTo(port);
  EXPECT_TRUE(ClosedByPeer(fourth, milliseconds(1000))) << "none beyond the newcomer";
  listener.Close(1);  // the owner's choice: the first
  EXPECT_TRUE(ClosedByPeer(first, milliseconds(1000)));
  ASSERT_TRUE(SendAll(third, "f\n"));
  EXPECT_FALSE(ClosedByPeer(second, milliseconds(200)));
  EXPECT_FALSE(ClosedByPeer(third, milliseconds(200)));
  for (const int fd : {first, second, third, fourth})
    ::close(fd);
  listener.Stop();
}

}  // namespace
}  // namespace orvalin::posix
