#include "timesync/time_sync_worker.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_clock_setter.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sleeper.h"
#include "platform/posix/sleeper_posix.h"
#include "platform/posix/udp_socket_posix.h"
#include "sntp_test_server.h"
#include "timesync/sntp_client.h"

namespace orvalin {
namespace {

using Timeline = std::vector<std::string>;

// Answers by server name; records every call in the shared timeline.
class FakeTimeClient : public TimeClient {
 public:
  explicit FakeTimeClient(Timeline& timeline) : timeline_(timeline) {}

  bool Query(const std::string& host, SntpReply& reply, std::uint16_t port) override {
    timeline_.push_back("query " + host + ":" + std::to_string(port));
    if (!answers(host))
      return false;
    const auto own = host_offsets.find(host);
    reply.ClockOffset = own != host_offsets.end() ? own->second : offset;
    reply.ServerAddress = host;  // one address per name
    return true;
  }
  bool SetSystemClock(NtpStamp stamp) override {
    timeline_.push_back(clock_accepts ? "set" : "set refused");
    set_stamps.push_back(stamp);
    return clock_accepts;
  }
  void Stop() override { ++stops; }

  std::function<bool(const std::string&)> answers = [](const std::string&) { return true; };
  double offset = 0.0;
  std::map<std::string, double> host_offsets;  // instead of `offset`, for these hosts
  bool clock_accepts = true;
  std::vector<NtpStamp> set_stamps;
  std::atomic<int> stops{0};

 private:
  Timeline& timeline_;
};

class TimeSyncWorkerTest : public ::testing::Test {
 protected:
  TimeSyncWorkerTest() {
    store.key_exists = true;
    status.SetInterval(60);
    clock.now = {1480950360, 0};
    sleeper.on_sleep = [this](std::chrono::milliseconds d) {
      timeline.push_back("sleep " + std::to_string(d.count()));
    };
  }

  // Runs the worker until the sleeper has paused `pauses` times.
  void RunForPauses(int pauses) {
    sleeper.stop_after = pauses;
    TimeSyncWorker worker(status, ntp_pool, store, client, clock, sleeper);
    worker.Run();
  }

  std::uint32_t StoredInt(const std::string& name) { return store.values.at(name).dword; }
  std::string StoredText(const std::string& name) { return store.values.at(name).text; }

  Timeline timeline;
  testing::FakeSettingsStore store;
  TimeSyncStatus status;
  NtpPool ntp_pool{"pool.ntp.org", 4};
  testing::FakeClock clock;
  testing::FakeSleeper sleeper;
  FakeTimeClient client{timeline};
};

TEST_F(TimeSyncWorkerTest, FirstQueryComesAfterTwoMinutesAndOneGoodServerEndsTheCycle) {
  RunForPauses(3);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set",
                                "sleep 60000"}));
  EXPECT_EQ(status.Get().NTPSuccess, 1);
  EXPECT_EQ(status.Get().NTPFailures, 0);
  EXPECT_EQ(status.Get().NTPServerIndex, 0);
  EXPECT_EQ(store.write_order,
            (std::vector<std::string>{"NTPSuccess", "LastNTPUpdate", "NTPAdjust"}));
  EXPECT_EQ(StoredInt("NTPSuccess"), 1u);
}

TEST_F(TimeSyncWorkerTest, NextCycleFollowsAfterIntervalMinutes) {
  status.SetInterval(3);
  RunForPauses(2 + 3 + 1);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set",
                                "sleep 60000", "sleep 60000", "sleep 60000",
                                "query 0.pool.ntp.org:123", "set", "sleep 60000"}));
}

struct IntervalCase {
  std::int32_t interval;
  int pause_minutes;
};

class IntervalBelowOneTest : public TimeSyncWorkerTest,
                             public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalBelowOneTest, PauseIsAtLeastOneMinute) {
  status.SetInterval(GetParam().interval);
  RunForPauses(2 + GetParam().pause_minutes + 1);

  Timeline expected{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set"};
  for (int i = 0; i < GetParam().pause_minutes; ++i)
    expected.push_back("sleep 60000");
  expected.insert(expected.end(), {"query 0.pool.ntp.org:123", "set", "sleep 60000"});
  EXPECT_EQ(timeline, expected);
}

INSTANTIATE_TEST_SUITE_P(NTPInterval, IntervalBelowOneTest,
                         ::testing::Values(IntervalCase{1, 1}, IntervalCase{0, 1},
                                           IntervalCase{-5, 1}));

TEST_F(TimeSyncWorkerTest, EveryServerFailingMakesFourAttemptsAndComesBackToTheStart) {
  client.answers = [](const std::string&) { return false; };
  RunForPauses(3);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123",
                                "query 1.pool.ntp.org:123", "query 2.pool.ntp.org:123",
                                "query 3.pool.ntp.org:123", "sleep 60000"}));
  EXPECT_EQ(status.Get().NTPFailures, 4);
  EXPECT_EQ(status.Get().NTPSuccess, 0);
  EXPECT_EQ(status.Get().NTPServerIndex, 0);
  EXPECT_EQ(status.Get().NTPServer, "3.pool.ntp.org");
  EXPECT_EQ(StoredInt("NTPFailures"), 4u);
  EXPECT_EQ(store.values.count("NTPSuccess"), 0u);
}

TEST_F(TimeSyncWorkerTest, FailoverToServerOneWhichIsTriedFirstNextCycle) {
  status.SetInterval(1);
  client.answers = [](const std::string& host) { return host != "0.pool.ntp.org"; };
  RunForPauses(2 + 1 + 1);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123",
                                "query 1.pool.ntp.org:123", "set", "sleep 60000",
                                "query 1.pool.ntp.org:123", "set", "sleep 60000"}));
  EXPECT_EQ(status.Get().NTPFailures, 1);
  EXPECT_EQ(status.Get().NTPSuccess, 2);
  EXPECT_EQ(status.Get().NTPServerIndex, 1);
}

TEST_F(TimeSyncWorkerTest, RefusedClockCountsBothAndKeepsTheLastUpdate) {
  client.clock_accepts = false;
  status.RecordAdjust("0.25");
  store.values["LastNTPUpdate"] = {ValueType::kSz, "1-1-2016 at 1:1", 0};
  RunForPauses(3);

  EXPECT_EQ(timeline,
            (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set refused",
                      "query 1.pool.ntp.org:123", "set refused", "query 2.pool.ntp.org:123",
                      "set refused", "query 3.pool.ntp.org:123", "set refused", "sleep 60000"}));
  EXPECT_EQ(status.Get().NTPSuccess, 4);
  EXPECT_EQ(status.Get().NTPFailures, 4);
  EXPECT_EQ(status.Get().NTPAdjust, "0.25");
  EXPECT_EQ(StoredText("LastNTPUpdate"), "1-1-2016 at 1:1");
  EXPECT_EQ(store.values.count("NTPAdjust"), 0u);
  EXPECT_FALSE(status.Get().LastSetUtc) << "the status line's age counts settings made";
}

TEST_F(TimeSyncWorkerTest, ClockIsSetToNowMovedByTheOffset) {
  client.offset = -1.5;
  RunForPauses(3);

  ASSERT_EQ(client.set_stamps.size(), 1u);
  EXPECT_NEAR(client.set_stamps[0].SecondsSince(NtpStamp::Now(clock)), -1.5, 1e-6);
  EXPECT_EQ(status.Get().LastSetUtc, clock.now.seconds) << "when, for the status line";
}

struct AdjustCase {
  double offset;
  const char* text;
};

class AdjustTextTest : public TimeSyncWorkerTest,
                       public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustTextTest, OffsetIsStoredWithTwoDecimals) {
  client.offset = GetParam().offset;
  RunForPauses(3);

  EXPECT_EQ(status.Get().NTPAdjust, GetParam().text);
  EXPECT_EQ(StoredText("NTPAdjust"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(NTPAdjust, AdjustTextTest,
                         ::testing::Values(AdjustCase{0.034, "0.03"}, AdjustCase{-1.5, "-1.50"},
                                           AdjustCase{12.3456, "12.35"}));

TEST_F(TimeSyncWorkerTest, AdjustKeepsItsPointUnderACommaLocale) {
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
    GTEST_SKIP() << "no de_DE locale";
  client.offset = -1.5;
  RunForPauses(3);
  std::setlocale(LC_NUMERIC, previous.c_str());

  EXPECT_EQ(StoredText("NTPAdjust"), "-1.50");
}

TEST_F(TimeSyncWorkerTest, NoServerCountStillMakesOneAttemptPerCycle) {
  ntp_pool.server_count = 0;
  client.answers = [](const std::string&) { return false; };
  RunForPauses(3);

  EXPECT_EQ(timeline,
            (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "sleep 60000"}));
  EXPECT_EQ(status.Get().NTPFailures, 1);
  EXPECT_EQ(status.Get().NTPServerIndex, 0);
}

TEST_F(TimeSyncWorkerTest, LastUpdateIsTheLocalTimeWithoutLeadingZeros) {
  clock.local = {2016, 12, 5, 15, 6, 42};
  RunForPauses(3);

  EXPECT_EQ(StoredText("LastNTPUpdate"), "5-12-2016 at 15:6");
}

// The real sleeper, telling the test when the worker has begun its first pause.
class SignallingSleeper : public Sleeper {
 public:
  bool SleepFor(std::chrono::milliseconds duration) override {
    std::call_once(first_, [this] { entered.set_value(); });
    return inner_.SleepFor(duration);
  }
  void Stop() override { inner_.Stop(); }

  std::promise<void> entered;

 private:
  posix::SleeperPosix inner_;
  std::once_flag first_;
};

TEST_F(TimeSyncWorkerTest, StopWakesTheWorkerOutOfAPause) {
  SignallingSleeper real_sleeper;
  TimeSyncWorker worker(status, ntp_pool, store, client, clock, real_sleeper);
  worker.Start();
  ASSERT_EQ(real_sleeper.entered.get_future().wait_for(std::chrono::seconds(30)),
            std::future_status::ready);

  worker.Stop();  // a minute-long pause is under way; this returns once the thread is joined

  EXPECT_TRUE(timeline.empty());
}

// 2026-06-01 00:00:00 to 2076-06-01 00:00:00.
constexpr double kFiftyYears = 1577923200.0;

// Which pool servers answer with which offset (none: no answer), and what the worker does
// in its first cycle.
struct StepCase {
  const char* name;
  int server_count;
  std::map<std::string, double> offsets;
  Timeline expected;  // after the two start-up pauses
  double stepped_by;  // the offset the clock was set by, when it was
};

const StepCase kStepCases[] = {
    {"small_offset_steps_at_once",
     4,
     {{"0.pool.ntp.org", 999.0}},
     {"query 0.pool.ntp.org:123", "set"},
     999.0},
    {"one_server_never_steps_decades",
     1,
     {{"0.pool.ntp.org", kFiftyYears}},
     {"query 0.pool.ntp.org:123"},
     0.0},
    {"second_server_agreeing_steps",
     4,
     {{"0.pool.ntp.org", kFiftyYears}, {"1.pool.ntp.org", kFiftyYears + 0.5}},
     {"query 0.pool.ntp.org:123", "query 1.pool.ntp.org:123", "set"},
     kFiftyYears + 0.5},
    {"servers_disagreeing_never_step",
     4,
     {{"0.pool.ntp.org", kFiftyYears},
      {"1.pool.ntp.org", kFiftyYears + 5.0},
      {"3.pool.ntp.org", kFiftyYears + 7.0}},
     {"query 0.pool.ntp.org:123", "query 1.pool.ntp.org:123", "query 2.pool.ntp.org:123",
      "query 3.pool.ntp.org:123"},
     0.0},
    {"a_silent_server_between_two_that_agree",
     4,
     {{"0.pool.ntp.org", -kFiftyYears}, {"2.pool.ntp.org", -kFiftyYears - 0.9}},
     {"query 0.pool.ntp.org:123", "query 1.pool.ntp.org:123", "query 2.pool.ntp.org:123", "set"},
     -kFiftyYears - 0.9},
};

class StepLimitInTheWorkerTest : public TimeSyncWorkerTest,
                                 public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepLimitInTheWorkerTest, LargeStepWaitsForASecondServer) {
  const StepCase& c = GetParam();
  ntp_pool.server_count = c.server_count;
  client.host_offsets = c.offsets;
  client.answers = [&c](const std::string& host) { return c.offsets.count(host) != 0; };
  RunForPauses(3);

  Timeline expected{"sleep 60000", "sleep 60000"};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  expected.push_back("sleep 60000");
  EXPECT_EQ(timeline, expected);
  if (c.expected.back() == "set") {
    ASSERT_EQ(client.set_stamps.size(), 1u);
    EXPECT_NEAR(client.set_stamps[0].SecondsSince(NtpStamp::Now(clock)), c.stepped_by, 1e-6);
  } else {
    EXPECT_EQ(status.Get().NTPFailures, c.server_count);
  }
}

INSTANTIATE_TEST_SUITE_P(StepLimit, StepLimitInTheWorkerTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends pool server N to the loopback test server at ports[N].
class LoopbackPool : public UdpSocketFactory {
 public:
  explicit LoopbackPool(std::vector<std::uint16_t> ports) : ports_(std::move(ports)) {}

  std::unique_ptr<UdpSocket> Create() override {
    return std::make_unique<Redirected>(real_.Create(), ports_);
  }
  void Stop() override { real_.Stop(); }

 private:
  class Redirected : public UdpSocket {
   public:
    Redirected(std::unique_ptr<UdpSocket> inner, const std::vector<std::uint16_t>& ports)
        : inner_(std::move(inner)), ports_(ports) {}
    ConnectStatus Connect(const std::string& host, std::uint16_t) override {
      return inner_->Connect("127.0.0.1", ports_.at(static_cast<std::size_t>(host[0] - '0')));
    }
    bool Send(std::span<const std::uint8_t> bytes) override { return inner_->Send(bytes); }
    WaitStatus WaitReadable(std::chrono::milliseconds timeout) override {
      return inner_->WaitReadable(timeout);
    }
    long Receive(std::span<std::uint8_t> buffer) override { return inner_->Receive(buffer); }
    std::string LastError() const override { return inner_->LastError(); }
    std::string PeerAddress() const override { return inner_->PeerAddress(); }

   private:
    std::unique_ptr<UdpSocket> inner_;
    const std::vector<std::uint16_t>& ports_;
  };

  posix::UdpSocketFactoryPosix real_;
  std::vector<std::uint16_t> ports_;
};

// The real client over loopback: servers whose clocks read 2076, the local clock in 2026.
class WorkerOverLoopbackTest : public TimeSyncWorkerTest {
 protected:
  WorkerOverLoopbackTest() { clock.now = {1780272000, 0}; }

  static std::unique_ptr<testing::SntpTestServer> ServerAt(NtpStamp time) {
    return std::make_unique<testing::SntpTestServer>(
        [time](auto request) { return testing::ReplyAt(request, time); });
  }

  const NtpStamp in_2076_ = NtpStamp::FromSystemTime({2076, 6, 0, 1, 0, 0, 0, 0});
  testing::FakeClockSetter setter;
};

TEST_F(WorkerOverLoopbackTest, OneServerIn2076IsMeasuredTrulyButNotFollowed) {
  const auto server = ServerAt(in_2076_);
  LoopbackPool pool({server->Port()});
  CSNTPClient real_client(pool, clock, setter);
  ntp_pool.server_count = 1;
  sleeper.stop_after = 3;
  TimeSyncWorker worker(status, ntp_pool, store, real_client, clock, sleeper);
  worker.Run();

  EXPECT_EQ(status.Get().NTPSuccess, 1);
  EXPECT_EQ(status.Get().NTPFailures, 1);
  EXPECT_TRUE(setter.requests.empty()) << "stepped by " << setter.requests.size();
}

TEST_F(WorkerOverLoopbackTest, TwoServersIn2076SetTheClockTo2076) {
  const auto first = ServerAt(in_2076_);
  const auto second = ServerAt(in_2076_.AddSeconds(0.25));
  LoopbackPool pool({first->Port(), second->Port()});
  CSNTPClient real_client(pool, clock, setter);
  ntp_pool.server_count = 2;
  sleeper.stop_after = 3;
  TimeSyncWorker worker(status, ntp_pool, store, real_client, clock, sleeper);
  worker.Run();

  ASSERT_EQ(setter.requests.size(), 1u);
  const SystemTime& set = setter.requests[0];
  EXPECT_EQ((std::array{set.year, set.month, set.day, set.hour, set.minute, set.second}),
            (std::array{2076, 6, 1, 0, 0, 0}));
  EXPECT_EQ(set.milliseconds, 250);
}

TEST_F(WorkerOverLoopbackTest, StopDuringAnUnansweredQueryEndsTheWorkerPromptly) {
  testing::SntpTestServer silent([](auto) { return std::optional<testing::Datagram>(); });
  LoopbackPool pool({silent.Port()});
  CSNTPClient real_client(pool, clock, setter);
  real_client.TimeoutMs = 60000;
  ntp_pool.server_count = 1;
  TimeSyncWorker worker(status, ntp_pool, store, real_client, clock, sleeper);
  worker.Start();
  for (int i = 0; silent.Requests().empty() && i < 10000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(silent.Requests().empty());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.Stop()) << "left running";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(status.Get().NTPFailures, 0) << "a query cut short by the stop is no failure";
}

}  // namespace
}  // namespace orvalin
