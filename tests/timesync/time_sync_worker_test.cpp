#include "timesync/time_sync_worker.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sleeper.h"
#include "platform/posix/sleeper_posix.h"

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
    reply.ClockOffset = offset;
    return true;
  }
  bool SetSystemClock(NtpStamp stamp) override {
    timeline_.push_back(clock_accepts ? "set" : "set refused");
    set_stamps.push_back(stamp);
    return clock_accepts;
  }

  std::function<bool(const std::string&)> answers = [](const std::string&) { return true; };
  double offset = 0.0;
  bool clock_accepts = true;
  std::vector<NtpStamp> set_stamps;

 private:
  Timeline& timeline_;
};

class TimeSyncWorkerTest : public ::testing::Test {
 protected:
  TimeSyncWorkerTest() {
    store.key_exists = true;
    app.NTPServerBase = "pool.ntp.org";
    app.NTPServerCount = 4;
    app.NTPServerIndex = 0;
    app.NTPInterval = 60;
    clock.now = {1480950360, 0};
    sleeper.on_sleep = [this](std::chrono::milliseconds d) {
      timeline.push_back("sleep " + std::to_string(d.count()));
    };
  }

  // Runs the worker until the sleeper has paused `pauses` times.
  void RunForPauses(int pauses) {
    sleeper.stop_after = pauses;
    TimeSyncWorker worker(app, client, clock, sleeper);
    worker.Run();
  }

  std::uint32_t StoredInt(const std::string& name) { return store.values.at(name).dword; }
  std::string StoredText(const std::string& name) { return store.values.at(name).text; }

  Timeline timeline;
  testing::FakeSettingsStore store;
  COrvalinApp app{store};
  testing::FakeClock clock;
  testing::FakeSleeper sleeper;
  FakeTimeClient client{timeline};
};

TEST_F(TimeSyncWorkerTest, FirstQueryComesAfterTwoMinutesAndOneGoodServerEndsTheCycle) {
  RunForPauses(3);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set",
                                "sleep 60000"}));
  EXPECT_EQ(app.NTPSuccess, 1);
  EXPECT_EQ(app.NTPFailures, 0);
  EXPECT_EQ(app.NTPServerIndex, 0);
  EXPECT_EQ(store.write_order,
            (std::vector<std::string>{"NTPSuccess", "LastNTPUpdate", "NTPAdjust"}));
  EXPECT_EQ(StoredInt("NTPSuccess"), 1u);
}

TEST_F(TimeSyncWorkerTest, NextCycleFollowsAfterIntervalMinutes) {
  app.NTPInterval = 3;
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
  app.NTPInterval = GetParam().interval;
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
  EXPECT_EQ(app.NTPFailures, 4);
  EXPECT_EQ(app.NTPSuccess, 0);
  EXPECT_EQ(app.NTPServerIndex, 0);
  EXPECT_EQ(app.GetNTPServer(), "3.pool.ntp.org");
  EXPECT_EQ(StoredInt("NTPFailures"), 4u);
  EXPECT_EQ(store.values.count("NTPSuccess"), 0u);
}

TEST_F(TimeSyncWorkerTest, FailoverToServerOneWhichIsTriedFirstNextCycle) {
  app.NTPInterval = 1;
  client.answers = [](const std::string& host) { return host != "0.pool.ntp.org"; };
  RunForPauses(2 + 1 + 1);

  EXPECT_EQ(timeline, (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123",
                                "query 1.pool.ntp.org:123", "set", "sleep 60000",
                                "query 1.pool.ntp.org:123", "set", "sleep 60000"}));
  EXPECT_EQ(app.NTPFailures, 1);
  EXPECT_EQ(app.NTPSuccess, 2);
  EXPECT_EQ(app.NTPServerIndex, 1);
}

TEST_F(TimeSyncWorkerTest, RefusedClockCountsBothAndKeepsTheLastUpdate) {
  client.clock_accepts = false;
  app.SetNTPAdjust("0.25");
  store.values["LastNTPUpdate"] = {ValueType::kSz, "1-1-2016 at 1:1", 0};
  RunForPauses(3);

  EXPECT_EQ(timeline,
            (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "set refused",
                      "query 1.pool.ntp.org:123", "set refused", "query 2.pool.ntp.org:123",
                      "set refused", "query 3.pool.ntp.org:123", "set refused", "sleep 60000"}));
  EXPECT_EQ(app.NTPSuccess, 4);
  EXPECT_EQ(app.NTPFailures, 4);
  EXPECT_EQ(app.GetNTPAdjust(), "0.25");
  EXPECT_EQ(StoredText("LastNTPUpdate"), "1-1-2016 at 1:1");
  EXPECT_EQ(store.values.count("NTPAdjust"), 0u);
}

TEST_F(TimeSyncWorkerTest, ClockIsSetToNowMovedByTheOffset) {
  client.offset = -1.5;
  RunForPauses(3);

  ASSERT_EQ(client.set_stamps.size(), 1u);
  EXPECT_NEAR(client.set_stamps[0].SecondsSince(NtpStamp::Now(clock)), -1.5, 1e-6);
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

  EXPECT_EQ(app.GetNTPAdjust(), GetParam().text);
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
  app.NTPServerCount = 0;
  client.answers = [](const std::string&) { return false; };
  RunForPauses(3);

  EXPECT_EQ(timeline,
            (Timeline{"sleep 60000", "sleep 60000", "query 0.pool.ntp.org:123", "sleep 60000"}));
  EXPECT_EQ(app.NTPFailures, 1);
  EXPECT_EQ(app.NTPServerIndex, 0);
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
  PosixSleeper inner_;
  std::once_flag first_;
};

TEST_F(TimeSyncWorkerTest, StopWakesTheWorkerOutOfAPause) {
  SignallingSleeper real_sleeper;
  TimeSyncWorker worker(app, client, clock, real_sleeper);
  worker.Start();
  ASSERT_EQ(real_sleeper.entered.get_future().wait_for(std::chrono::seconds(30)),
            std::future_status::ready);

  worker.Stop();  // a minute-long pause is under way; this returns once the thread is joined

  EXPECT_TRUE(timeline.empty());
}

}  // namespace
}  // namespace orvalin
