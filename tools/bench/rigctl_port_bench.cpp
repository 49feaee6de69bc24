// The rig-control port under two loads, against the simulated K3 on a pseudo-terminal,
// for 10 s each: one WSJT-X-like client asking "f", "m" and "t" once a second (args 1,
// 1000), and a digital-mode station's 4 clients asking them ten times a second (4, 100).
// Side by side, the same clients against this program's server (the real listener, server,
// pacer, receive thread and Doppler tick with Doppler Sync on, on a stand-in for the
// user-interface thread) and against Debian's own rigctld (Hamlib's K3 model, 2029)
// driving the simulator at 38400 baud:
//  - f_median_us, f_p99_us: answer time of "f" as a client sees it (goal for this
//    program: median <= 1 ms, p99 <= 5 ms);
//  - line_pct: share of the 38400-baud line the busier direction carries, from the
//    simulator's log of commands and replies, at 11 bits a character (goal <= 30 %);
//  - tick_late_p99_ms: how late the 500 ms Doppler tick ran (goal: p99 <= 10 ms; this
//    program only).
// The pseudo-terminal carries bytes at once: a real 38400-baud line adds about 0.3 ms a
// character to every answer rigctld has to ask the K3 for.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_aids.h"
#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_link_view.h"
#include "k3sim/k3_simulator.h"
#include "platform/event_loop.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/tcp_listener_posix.h"
#include "radio/cat_dispatcher.h"
#include "radio/receive_loop.h"
#include "radio/response_queue.h"
#include "rigctl/rigctl_server.h"
#include "tracking/doppler_tick.h"

namespace orvalin {
namespace {

using bench::NoReports;
using bench::Percentile;

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::chrono::seconds kRun{10};
constexpr double kBitsPerCharacter = 11.0;  // the K3's 8N2 with its start bit
constexpr double kBaud = 38400.0;

// The user-interface thread's stand-in: posted tasks in order, and timers in real time;
// notes how late the Doppler tick (the only timer of kDopplerTickPeriod) fires.
class TimedLoop : public EventLoop {
 public:
  TimedLoop() : thread_([this] { Run(); }) {}
  ~TimedLoop() override {
    {
      std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    std::lock_guard lock(mutex_);
    const std::uint64_t key = next_key_++;
    timers_[key].on_expiry = std::move(on_expiry);
    return std::make_unique<TimedTimer>(*this, key);
  }
  // Runs `task` on the loop's thread and waits for it.
  void RunAndWait(std::function<void()> task) {
    std::promise<void> done;
    Post([&] {
      task();
      done.set_value();
    });
    done.get_future().wait();
  }
  std::vector<double> TickLateness() {
    std::lock_guard lock(mutex_);
    return tick_late_ms_;
  }

 private:
  struct TimerState {
    std::function<void()> on_expiry;
    bool running = false;
    milliseconds period{0};
    SteadyClock::time_point due;
  };
  // Started, stopped and destroyed on the loop's thread, as on the real one.
  class TimedTimer final : public Timer {
   public:
    TimedTimer(TimedLoop& loop, std::uint64_t key) : loop_(loop), key_(key) {}
    ~TimedTimer() override {
      std::lock_guard lock(loop_.mutex_);
      loop_.timers_.erase(key_);
    }
    TimedTimer(const TimedTimer&) = delete;
    TimedTimer& operator=(const TimedTimer&) = delete;
    void Start(milliseconds period) override {
      std::lock_guard lock(loop_.mutex_);
      TimerState& state = loop_.timers_.at(key_);
      state = {std::move(state.on_expiry), true, period, SteadyClock::now() + period};
    }
    void Stop() override {
      std::lock_guard lock(loop_.mutex_);
      loop_.timers_.at(key_).running = false;
    }
    bool Running() const override {
      std::lock_guard lock(loop_.mutex_);
      return loop_.timers_.at(key_).running;
    }

   private:
    TimedLoop& loop_;
    std::uint64_t key_;
  };
  void Run() {
    std::unique_lock lock(mutex_);
    while (!quitting_) {
      auto next = SteadyClock::time_point::max();
      for (const auto& [key, timer] : timers_) {
        if (timer.running)
          next = std::min(next, timer.due);
      }
      wake_.wait_until(lock, next, [&] { return quitting_ || !tasks_.empty(); });
      if (quitting_)
        return;
      if (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
        continue;
      }
      const auto now = SteadyClock::now();
      for (auto& [key, timer] : timers_) {
        if (!timer.running || timer.due > now)
          continue;
        if (timer.period == kDopplerTickPeriod)
          tick_late_ms_.push_back(
              std::chrono::duration<double, std::milli>(now - timer.due).count());
        timer.due = now + timer.period;
        const std::function<void()> on_expiry = timer.on_expiry;
        lock.unlock();
        on_expiry();
        lock.lock();
        break;  // the callback may have changed the timers
      }
    }
  }
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::map<std::uint64_t, TimerState> timers_;
  std::uint64_t next_key_ = 0;
  std::vector<double> tick_late_ms_;
  bool quitting_ = false;
  std::thread thread_;
};

int ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

// Sends `command` and reads `lines` lines of answer; false on a close or after 5 s.
bool Ask(int fd, std::string_view command, int lines) {
  if (::send(fd, command.data(), command.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(command.size()))
    return false;
  const auto give_up = SteadyClock::now() + std::chrono::seconds(5);
  char c = 0;
  while (lines > 0 && SteadyClock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0)
      continue;
    if (::recv(fd, &c, 1, 0) != 1)
      return false;
    if (c == '\n')
      --lines;
  }
  return lines == 0;
}

// The load: `count` clients asking "f", "m", "t" every `period` for kRun; the answer
// times of "f" in microseconds.
std::vector<double> RunClients(std::uint16_t port, int count, milliseconds period) {
  std::mutex mutex;
  std::vector<double> f_micros;
  std::vector<std::thread> clients;
  for (int i = 0; i < count; ++i) {
    clients.emplace_back([&, i] {
      const int fd = ConnectTo(port);
      if (fd < 0)
        return;
      // Spread over the period, as independent programs would be.
      std::this_thread::sleep_for(period * i / count);
      const auto end = SteadyClock::now() + kRun;
      auto next = SteadyClock::now();
      while (SteadyClock::now() < end) {
        const auto start = SteadyClock::now();
        if (!Ask(fd, "f\n", 1))
          break;
        const double micros =
            std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
        if (!Ask(fd, "m\n", 2) || !Ask(fd, "t\n", 1))
          break;
        {
          std::lock_guard lock(mutex);
          f_micros.push_back(micros);
        }
        next += period;
        std::this_thread::sleep_until(next);
      }
      ::close(fd);
    });
  }
  for (auto& client : clients)
    client.join();
  return f_micros;
}

// The share of the line the busier direction used, from the simulator's log from byte
// `from` on: each line "<time> <commands> -> <replies>" or "<time> <commands>".
double LineUse(const std::string& log_path, std::streamoff from, double seconds) {
  std::ifstream log(log_path);
  log.seekg(from);
  double sent = 0;
  double received = 0;
  std::string line;
  while (std::getline(log, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos || line.compare(space + 1, 6, "panel:") == 0)
      continue;
    const std::string rest = line.substr(space + 1);
    const auto arrow = rest.find(" -> ");
    sent += static_cast<double>(arrow == std::string::npos ? rest.size() : arrow);
    if (arrow != std::string::npos)
      received += static_cast<double>(rest.size() - arrow - 4);
  }
  return 100.0 * std::max(sent, received) * kBitsPerCharacter / (kBaud * seconds);
}

std::streamoff FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::streamoff>(size);
}

std::string TempLog(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string(name) + "-" + std::to_string(::getpid()) + ".log"))
      .string();
}

void Report(benchmark::State& bench, const std::vector<double>& f_micros, double line_pct) {
  bench.counters["f_median_us"] = Percentile(f_micros, 0.50);
  bench.counters["f_p99_us"] = Percentile(f_micros, 0.99);
  bench.counters["answers"] = static_cast<double>(f_micros.size());
  bench.counters["line_pct"] = line_pct;
}

void BM_RigctlPortThisProgram(benchmark::State& bench) {
  const std::string log_path = TempLog("orvalin-bench-k3");
  k3sim::Options options;
  options.log_path = log_path;
  k3sim::K3Simulator sim(options);
  posix::SerialPortPosix port;
  if (!sim.Start() || !port.Open(sim.SlavePath(), 38400)) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  TimedLoop loop;
  posix::SystemClockPosix clock;
  LinkState link;
  DopplerState doppler;
  Settings settings;
  settings.Frequency = 1296000000.0;
  settings.Latitudine = 45.4625;
  settings.Longitudine = 8.0;
  // Off for the first tick, which takes the shift of the moment as the start, as the
  // operator's tick of the box does; on from then on.
  bool sync_on = false;
  testing::FakeDopplerView doppler_view;
  testing::FakeLinkView link_view;
  NoReports reports;
  CatPacer pacer(port, loop, link);
  testing::FakeAstronomyWorker worker;
  DopplerTracker tracker(doppler, link, settings, sync_on, clock, loop, doppler_view, port, worker);
  posix::TcpListenerPosix listener;
  RigctlServer server(
      listener, loop, clock,
      RigctlRadio{link, doppler, pacer, port, [] { return false; }, [] { return false; }}, {});
  ResponseQueue responses(loop, [&](CatChunk& chunk) {
    OnCatReceived(chunk, link, link_view, pacer, reports);
    server.OnRadioReport();
  });
  ReceiveThread receiver;
  receiver.Start(port, clock,
                 [&](std::unique_ptr<CatChunk> chunk) { (void)responses.TryPush(chunk); });
  std::uint16_t tcp_port = 0;
  loop.RunAndWait([&] {
    tracker.OnTimer();
    sync_on = true;
    for (std::uint16_t candidate = 45320; candidate < 45400 && tcp_port == 0; ++candidate) {
      server.Apply(candidate, "127.0.0.1");
      if (server.Status().error.empty())
        tcp_port = candidate;
    }
  });
  if (tcp_port == 0) {
    bench.SkipWithError("no free TCP port");
    return;
  }
  std::vector<double> f_micros;
  double line_pct = 0;
  for (auto _ : bench) {
    const auto from = FileSize(log_path);
    f_micros = RunClients(tcp_port, static_cast<int>(bench.range(0)), milliseconds(bench.range(1)));
    line_pct = LineUse(log_path, from, static_cast<double>(kRun.count()));
  }
  loop.RunAndWait([&] {
    server.Shutdown();
    tracker.Stop();
    pacer.Drop();
  });
  receiver.Stop();
  port.Close();
  Report(bench, f_micros, line_pct);
  bench.counters["tick_late_p99_ms"] = Percentile(loop.TickLateness(), 0.99);
  if (std::getenv("ORVALIN_BENCH_KEEP_LOG") == nullptr)
    std::filesystem::remove(log_path);
}
BENCHMARK(BM_RigctlPortThisProgram)
    ->Args({1, 1000})
    ->Args({4, 100})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_RigctlPortHamlibRigctld(benchmark::State& bench) {
  const std::string log_path = TempLog("orvalin-bench-rigctld-k3");
  k3sim::Options options;
  options.log_path = log_path;
  k3sim::K3Simulator sim(options);
  if (!sim.Start()) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  const std::string tcp_port = "45419";
  const std::string device = sim.SlavePath();
  const char* argv[] = {"rigctld", "-m", "2029",      "-r", device.c_str(),   "-s",
                        "38400",   "-T", "127.0.0.1", "-t", tcp_port.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "rigctld", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    bench.SkipWithError("rigctld not found (Debian package libhamlib-utils)");
    return;
  }
  int probe = -1;
  for (int i = 0; i < 100 && probe < 0; ++i) {
    std::this_thread::sleep_for(milliseconds(50));
    probe = ConnectTo(static_cast<std::uint16_t>(std::stoi(tcp_port)));
  }
  if (probe >= 0)
    ::close(probe);
  std::vector<double> f_micros;
  double line_pct = 0;
  for (auto _ : bench) {
    const auto from = FileSize(log_path);
    f_micros = RunClients(static_cast<std::uint16_t>(std::stoi(tcp_port)),
                          static_cast<int>(bench.range(0)), milliseconds(bench.range(1)));
    line_pct = LineUse(log_path, from, static_cast<double>(kRun.count()));
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  Report(bench, f_micros, line_pct);
  std::filesystem::remove(log_path);
}
BENCHMARK(BM_RigctlPortHamlibRigctld)
    ->Args({1, 1000})
    ->Args({4, 100})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orvalin
