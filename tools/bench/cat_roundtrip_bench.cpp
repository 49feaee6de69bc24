// The CAT link's speed against the simulated K3 on a pseudo-terminal:
//  - round trip: "KS;" written, the K3 answers, the receive thread cuts the response and
//    queues it, a task on a stand-in user-interface thread runs the dispatcher (goal:
//    median < 1 ms);
//  - idle wake-ups: how often the receive thread runs while the line is quiet (goal: <= 1/s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_aids.h"
#include "console/main_window_view.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_event_loop.h"
#include "fakes/watched_serial_port.h"
#include "k3sim/k3_simulator.h"
#include "platform/event_loop.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/system_clock.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_pacer.h"
#include "radio/receive_loop.h"
#include "radio/response_queue.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

using bench::NoReports;
using bench::Percentile;

// A queue and a thread that runs what is posted to it, in order: what the real event
// loop does for posted tasks, without a window system or timers.
class UiThreadStandIn : public EventLoop {
 public:
  UiThreadStandIn() : thread_([this] { Run(); }) {}
  ~UiThreadStandIn() {
    {
      std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    posted_.notify_one();
    thread_.join();
  }
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
  }
  // Nothing measured here waits on a timer: they are kept, and never fire.
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    return never_due_.CreateTimer(std::move(on_expiry));
  }

 private:
  testing::FakeEventLoop never_due_;
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      posted_.wait(lock, [&] { return quitting_ || !tasks_.empty(); });
      if (quitting_)
        return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;
  std::thread thread_;
};

void BM_CatRoundTrip(benchmark::State& bench) {
  k3sim::K3Simulator sim({});
  posix::SerialPortPosix port;
  if (!sim.Start() || !port.Open(sim.SlavePath(), 38400)) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  testing::FakeControls controls;
  MainWindowView view(controls);
  LinkState link;
  NoReports reports;
  std::atomic<int> handled{0};
  UiThreadStandIn ui;
  CatPacer pacer(port, ui, link);  // never used: "KS;" draws no command
  posix::SystemClockPosix clock;
  ResponseQueue responses(ui, [&](CatChunk& chunk) {
    OnCatReceived(chunk, link, view, pacer, reports);
    handled.fetch_add(1);
    handled.notify_one();
  });
  ReceiveThread receiver;
  // One response in flight at a time: the queue always has room.
  receiver.Start(port, clock,
                 [&](std::unique_ptr<CatChunk> chunk) { (void)responses.TryPush(chunk); });

  std::vector<double> micros;
  for (auto _ : bench) {
    const int before = handled.load();
    const auto start = std::chrono::steady_clock::now();
    SendCat(port, "KS;");
    for (int now = handled.load(); now == before; now = handled.load())
      handled.wait(now);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    bench.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
  }
  receiver.Stop();
  port.Close();
  bench.counters["median_us"] = Percentile(micros, 0.50);
  bench.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_CatRoundTrip)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_IdleWakeUps(benchmark::State& bench) {
  k3sim::K3Simulator sim({});
  posix::SerialPortPosix real_port;
  if (!sim.Start() || !real_port.Open(sim.SlavePath(), 38400)) {
    bench.SkipWithError("no pseudo-terminal");
    return;
  }
  testing::WatchedSerialPort port(real_port);
  ReceiveThread receiver;
  posix::SystemClockPosix clock;
  receiver.Start(port, clock, [](std::unique_ptr<CatChunk>) {});
  // Let the thread reach its first read, which is not an idle wake-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  constexpr std::chrono::seconds kQuiet{2};
  long reads = 0;
  for (auto _ : bench) {
    const long before = port.reads.load();
    std::this_thread::sleep_for(kQuiet);
    reads = port.reads.load() - before;
  }
  receiver.Stop();
  real_port.Close();
  bench.counters["wakeups_per_s"] = static_cast<double>(reads) / kQuiet.count();
}
BENCHMARK(BM_IdleWakeUps)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalin
