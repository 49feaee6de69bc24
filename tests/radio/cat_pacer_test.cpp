// The pacer against a fake port and a fake event loop: which commands go out in which
// write, and when, for the bursts the buttons and set-ups send.
#include "radio/cat_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_serial_port.h"
#include "fakes/fake_ui_time.h"

namespace orvalin {
namespace {

using std::chrono::milliseconds;

struct TimedWrite {
  long at_ms;
  std::string bytes;
  bool operator==(const TimedWrite&) const = default;
};
void PrintTo(const TimedWrite& w, std::ostream* os) {
  *os << w.at_ms << " ms: " << w.bytes;
}

// Remembers when each write came, in the loop's time.
class TimedPort : public testing::FakeSerialPort {
 public:
  explicit TimedPort(const testing::FakeEventLoop& loop) : loop_(loop) {}
  bool Write(std::string_view bytes, milliseconds deadline) override {
    timed.push_back({static_cast<long>(loop_.Now().count()), std::string(bytes)});
    return FakeSerialPort::Write(bytes, deadline);
  }
  std::vector<TimedWrite> timed;

 private:
  const testing::FakeEventLoop& loop_;
};

struct PacerBench {
  PacerBench() { port.Open("fake", 38400); }
  testing::FakeUiTime time;
  TimedPort port{time.loop};
  LinkState link;
  CatPacer pacer{port, time.loop, link};
};

struct Step {
  long at_ms;
  const char* commands;
};

struct PaceCase {
  const char* name;
  std::optional<std::int64_t> vfo_a, vfo_b;  // as the K3 last reported them
  std::vector<Step> sends;
  std::vector<TimedWrite> writes;
};
void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr std::int64_t k23cm = 1'296'050'000;

const PaceCase kPaceCases[] = {
    {"CommandsWithoutGapGoAtOnce", k23cm, {}, {{0, "RT0;XT0;"}}, {{0, "RT0;XT0;"}}},
    {"SplitBurstWaitsAfterEachSwitch",
     k23cm,
     {},
     {{0, "SWT13;SWH13;FT1;FB01296047541;MD$2;FB;"}},
     {{0, "SWT13;"}, {100, "SWH13;"}, {200, "FT1;FB01296047541;MD$2;FB;"}}},
    {"VfoSetThatMayChangeBandWaitsLonger",
     std::nullopt,
     std::nullopt,
     {{0, "SWT13;SWH13;FT1;FB00144100000;MD$2;FB;"}},
     {{0, "SWT13;"}, {100, "SWH13;"}, {200, "FT1;FB00144100000;"}, {900, "MD$2;FB;"}}},
    {"VfoSetFarFromBothVfosWaitsLonger",
     14'060'000,
     14'061'000,
     {{0, "FA00144100000;FA;"}},
     {{0, "FA00144100000;"}, {700, "FA;"}}},
    {"VfoSetNearVfoBIsNoBandChange",
     std::nullopt,
     k23cm,
     {{0, "FA01296052459;FA;"}},
     {{0, "FA01296052459;FA;"}}},
    {"CwSetUpThenVoxQuery",
     k23cm,
     {},
     {{0, "RT0;XT0;"}, {0, "MD3;SWT11;MD3;SWT11;"}, {0, "GT002;"}, {0, "VX;"}},
     {{0, "RT0;XT0;"}, {0, "MD3;SWT11;"}, {100, "MD3;SWT11;"}, {200, "GT002;"}, {200, "VX;"}}},
    {"LaterSendWaitsBehindTheGap",
     k23cm,
     {},
     {{0, "SWH09;"}, {40, "KS020;"}},
     {{0, "SWH09;"}, {100, "KS020;"}}},
    {"SendAfterTheGapGoesAtOnce",
     k23cm,
     {},
     {{0, "SWT21;"}, {500, "SWT31;"}},
     {{0, "SWT21;"}, {500, "SWT31;"}}},
    {"CommandWithoutTerminatorIsOneCommand", k23cm, {}, {{0, "SWT13"}}, {{0, "SWT13"}}},
};

class PaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTest, WritesInOrderWithTheK3sTimeAfterBusyCommands) {
  const PaceCase& c = GetParam();
  PacerBench b;
  b.link.Readings.vfo_a_hz.value = c.vfo_a;
  b.link.Readings.vfo_b_hz.value = c.vfo_b;
  for (const Step& step : c.sends) {
    b.time.Pass(milliseconds(step.at_ms) - b.time.loop.Now());
    ASSERT_TRUE(b.pacer.Send(step.commands));
  }
  b.time.Pass(milliseconds(5000));
  EXPECT_EQ(b.port.timed, c.writes);
  EXPECT_TRUE(b.pacer.Idle());
  EXPECT_EQ(b.time.loop.RunningTimers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaceTest, ::testing::ValuesIn(kPaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A query's answer is awaited from just before the write that carries the query, even
// when the query waited behind a switch.
TEST(CatPacer, CallbackRunsJustBeforeTheLastWriteOfItsCommands) {
  PacerBench b;
  b.link.Readings.vfo_a_hz.value = k23cm;
  std::vector<std::string> events;
  ASSERT_TRUE(b.pacer.Send("SWT11;"));
  ASSERT_TRUE(b.pacer.Send("GT002;VX;", [&] {
    events.push_back("asked at " + std::to_string(b.time.loop.Now().count()) + " after " +
                     std::to_string(b.port.writes.size()) + " writes");
  }));
  EXPECT_TRUE(events.empty());
  b.time.Pass(milliseconds(100));
  EXPECT_EQ(events, std::vector<std::string>{"asked at 100 after 1 writes"});
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"SWT11;", "GT002;VX;"}));
}

TEST(CatPacer, CommandsSentByTheCallbackFollowInTheirTurn) {
  PacerBench b;
  ASSERT_TRUE(b.pacer.Send("FB;", [&] { (void)b.pacer.Send("FA;"); }));
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"FB;", "FA;"}));
}

TEST(CatPacer, DropForgetsWhatWaitsAndStopsTheTimer) {
  PacerBench b;
  bool asked = false;
  ASSERT_TRUE(b.pacer.Send("SWT13;SWH13;FT1;", [&] { asked = true; }));
  b.pacer.Drop();
  EXPECT_TRUE(b.pacer.Idle());
  EXPECT_EQ(b.time.loop.RunningTimers(), 0u);
  b.time.Pass(milliseconds(1000));
  EXPECT_EQ(b.port.writes, std::vector<std::string>{"SWT13;"});
  EXPECT_FALSE(asked);
  ASSERT_TRUE(b.pacer.Send("KS020;"));
  EXPECT_EQ(b.port.writes.back(), "KS020;");
}

// Clicks faster than the K3 is given time cannot grow the queue without bound.
TEST(CatPacer, SendBeyondTheBoundIsDroppedWhole) {
  PacerBench b;
  ASSERT_TRUE(b.pacer.Send("SWH09;"));  // the gap now runs: what follows waits
  const std::string click = "SWT21;";
  std::size_t taken = 0;
  bool asked = false;
  while (b.pacer.Send(click))
    ++taken;
  EXPECT_EQ(taken, CatPacer::kMaxWaitingBytes / click.size());
  EXPECT_FALSE(b.pacer.Send(click, [&] { asked = true; }));
  b.time.Pass(milliseconds(100) * static_cast<long>(taken + 2));
  EXPECT_EQ(b.port.writes.size(), taken + 1);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(b.pacer.Send("VX;"));
}

}  // namespace
}  // namespace orvalin
