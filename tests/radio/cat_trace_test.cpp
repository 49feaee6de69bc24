#include "radio/cat_trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_serial_port.h"
#include "platform/posix/trace_sink_posix.h"
#include "radio/tracing_serial_port.h"

namespace orvalin {
namespace {

using testing::FakeClock;
using testing::FakeSerialPort;

// Generous: sanitizers on a loaded two-core machine.
constexpr std::chrono::seconds kPatience{10};

// Keeps every line; while closed, the writer thread waits inside Append.
class GatedSink : public TraceSink {
 public:
  bool Append(std::string_view line) override {
    std::unique_lock lock(mutex_);
    lines_.emplace_back(line);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    return true;
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool WaitForLines(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return lines_.size() >= count; });
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool open_ = true;
};

// The lines without their time stamps and ends.
std::vector<std::string> Bodies(const std::vector<std::string>& lines) {
  std::vector<std::string> bodies;
  for (const std::string& line : lines) {
    const bool stamped = line.size() > 24 && line[23] == 'Z';
    std::string body = stamped ? line.substr(25) : line;
    if (!body.empty() && body.back() == '\n')
      body.pop_back();
    bodies.push_back(body);
  }
  return bodies;
}

struct LineCase {
  const char* name;
  UtcNow when;
  TraceDirection direction;
  std::string bytes;
  std::string line;
};

TEST(FormatTraceLine, StampsDirectionAndEscapes) {
  const LineCase cases[] = {
      {"poll",
       {1797388822, 123},
       TraceDirection::kWritten,
       "KS;",
       "2026-12-16T02:40:22.123Z > KS;\n"},
      {"reply",
       {1797388822, 7},
       TraceDirection::kReceived,
       "KS027;",
       "2026-12-16T02:40:22.007Z < KS027;\n"},
      {"failed write",
       {0, 0},
       TraceDirection::kWriteFailed,
       "RT0;XT0;",
       "1970-01-01T00:00:00.000Z >! RT0;XT0;\n"},
      {"response the window could not take",
       {0, 0},
       TraceDirection::kDropped,
       "VX1;",
       "1970-01-01T00:00:00.000Z <! VX1;\n"},
      {"leap day, last second",
       {951868799, 999},
       TraceDirection::kReceived,
       "FA;",
       "2000-02-29T23:59:59.999Z < FA;\n"},
      {"before 1970", {-1, 500}, TraceDirection::kReceived, ";", "1969-12-31T23:59:59.500Z < ;\n"},
      {"milliseconds out of range are clamped",
       {0, 1500},
       TraceDirection::kWritten,
       "",
       "1970-01-01T00:00:00.999Z > \n"},
      {"CR LF before a reply",
       {0, 0},
       TraceDirection::kReceived,
       "\r\nKS027;",
       "1970-01-01T00:00:00.000Z < \\r\\nKS027;\n"},
      {"tab and backslash",
       {0, 0},
       TraceDirection::kReceived,
       "a\tb\\c;",
       "1970-01-01T00:00:00.000Z < a\\tb\\\\c;\n"},
      {"other control bytes, DEL and high bytes",
       {0, 0},
       TraceDirection::kReceived,
       std::string("\x00\x1b\x7f\x80\xff;", 6),
       "1970-01-01T00:00:00.000Z < \\x00\\x1B\\x7F\\x80\\xFF;\n"},
      {"a note's em dash and degree sign, as themselves",
       {0, 0},
       TraceDirection::kNote,
       "Lost \xE2\x80\x94 waiting, 12.5\xC2\xB0",
       "1970-01-01T00:00:00.000Z # Lost \xE2\x80\x94 waiting, 12.5\xC2\xB0\n"},
      {"bytes that are no UTF-8 character: cut short, overlong, surrogate, C1, past U+10FFFF",
       {0, 0},
       TraceDirection::kReceived,
       "\xE2\x80;\xC0\xAF\xED\xA0\x80\xC2\x85\xF4\x90\x80\x80",
       "1970-01-01T00:00:00.000Z < "
       "\\xE2\\x80;\\xC0\\xAF\\xED\\xA0\\x80\\xC2\\x85\\xF4\\x90\\x80\\x80\n"},
      {"refusal",
       {1797388822, 5},
       TraceDirection::kRefused,
       "?;",
       "2026-12-16T02:40:22.005Z <? ?;\n"},
      {"note",
       {0, 0},
       TraceDirection::kNote,
       "Split TX: set",
       "1970-01-01T00:00:00.000Z # Split TX: set\n"},
      {"printable edges stay",
       {0, 0},
       TraceDirection::kReceived,
       " ~;",
       "1970-01-01T00:00:00.000Z <  ~;\n"},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(FormatTraceLine(c.when, c.direction, c.bytes), c.line) << c.name;
}

TEST(FormatRefusalLine, CountsRefusals) {
  EXPECT_EQ(FormatRefusalLine({1797388822, 5}, "?;", 3),
            "2026-12-16T02:40:22.005Z <? ?; busy or refused, 3 so far\n");
}

TEST(FormatDroppedLine, CountsLines) {
  EXPECT_EQ(FormatDroppedLine(1), "... 1 line dropped\n");
  EXPECT_EQ(FormatDroppedLine(17), "... 17 lines dropped\n");
}

struct TraceBench {
  TraceBench() {
    clock.now = {1797388822, 123};
    trace.SetEnabled(true);
    trace.Start(sink);
  }
  FakeClock clock;
  GatedSink sink;
  CatTrace trace{clock, 8};
};

TEST(CatTrace, LinesOfEachProducerKeepTheirOrder) {
  FakeClock clock;
  GatedSink sink;
  constexpr int kEach = 400;
  CatTrace trace(clock, 2 * kEach);  // room for all: nothing may be dropped
  trace.SetEnabled(true);
  trace.Start(sink);
  auto produce = [&](char tag, TraceDirection direction) {
    for (int n = 0; n < kEach; ++n)
      trace.Record(direction, tag + std::to_string(n) + ";");
  };
  std::thread writes(produce, 'W', TraceDirection::kWritten);
  std::thread responses(produce, 'R', TraceDirection::kReceived);
  writes.join();
  responses.join();
  trace.Stop();

  int next_w = 0;
  int next_r = 0;
  for (const std::string& body : Bodies(sink.Lines())) {
    if (body.starts_with("> W")) {
      EXPECT_EQ(body, "> W" + std::to_string(next_w++) + ";");
    } else {
      EXPECT_EQ(body, "< R" + std::to_string(next_r++) + ";");
    }
  }
  EXPECT_EQ(next_w, kEach);
  EXPECT_EQ(next_r, kEach);
}

// The producer never waits for a stuck disk: it fills the queue, counts the rest and
// returns. Once the disk moves again, the count comes before the next line.
TEST(CatTrace, FullQueueDropsAndCountsWithoutBlocking) {
  TraceBench b;
  b.sink.Close();
  b.trace.Record(TraceDirection::kWritten, "first;");
  ASSERT_TRUE(b.sink.WaitForLines(1));  // the writer is now stuck in Append

  for (int n = 0; n < 80; ++n)  // ten times the room
    b.trace.Record(TraceDirection::kWritten, "n" + std::to_string(n) + ";");

  b.sink.Open();
  ASSERT_TRUE(b.sink.WaitForLines(9));
  b.trace.Record(TraceDirection::kReceived, "after;");
  b.trace.Stop();

  const std::vector<std::string> want = {
      "> first;", "> n0;", "> n1;", "> n2;", "> n3;",
      "> n4;",    "> n5;", "> n6;", "> n7;", "... 72 lines dropped",
      "< after;"};
  EXPECT_EQ(Bodies(b.sink.Lines()), want);
}

TEST(CatTrace, StopWritesWhatIsQueuedAndAPendingCount) {
  TraceBench b;
  b.sink.Close();
  b.trace.Record(TraceDirection::kWritten, "first;");
  ASSERT_TRUE(b.sink.WaitForLines(1));
  for (int n = 0; n < 10; ++n)
    b.trace.Record(TraceDirection::kWritten, "n" + std::to_string(n) + ";");
  b.sink.Open();
  b.trace.Stop();

  const std::vector<std::string> lines = Bodies(b.sink.Lines());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "> n7;");
  EXPECT_EQ(lines[9], "... 2 lines dropped");
}

TEST(CatTrace, NothingIsWrittenWhileOffOrStopped) {
  TraceBench b;
  b.trace.SetEnabled(false);
  b.trace.Record(TraceDirection::kWritten, "off;");
  b.trace.SetEnabled(true);
  b.trace.Record(TraceDirection::kWritten, "on;");
  b.trace.Stop();
  b.trace.Record(TraceDirection::kWritten, "stopped;");
  b.trace.Stop();
  EXPECT_EQ(Bodies(b.sink.Lines()), std::vector<std::string>{"> on;"});
}

TEST(CatTrace, OffFromTheStartLeavesTheSinkEmpty) {
  FakeClock clock;
  GatedSink sink;
  CatTrace trace(clock);
  trace.Start(sink);
  trace.Record(TraceDirection::kWritten, "KS;");
  TraceResponse(trace, CatChunk{});
  trace.Stop();
  EXPECT_TRUE(sink.Lines().empty());
}

// A flood of responses stops at the byte limit with one last line saying so; nothing
// follows it. The next Start (the file emptied at the next run) traces again.
TEST(CatTrace, StopsAtItsByteLimitWithALastLine) {
  FakeClock clock;
  clock.now = {1797388822, 123};
  constexpr std::uint64_t kLimit = 200;
  CatTrace trace(clock, CatTrace::kDefaultCapacity, kLimit);
  trace.SetEnabled(true);
  GatedSink flooded;
  trace.Start(flooded);
  for (int n = 0; n < 100; ++n)
    trace.Record(TraceDirection::kReceived, "KS027;");
  trace.Stop();

  const std::vector<std::string> lines = flooded.Lines();
  std::size_t bytes = 0;
  for (const std::string& line : lines)
    bytes += line.size();
  EXPECT_LE(bytes, kLimit);
  // Four lines of 34 bytes leave no room for a fifth and the last line.
  const std::vector<std::string> want = {"< KS027;", "< KS027;", "< KS027;", "< KS027;",
                                         "... trace stopped: the file reached its limit of "
                                         "200 bytes"};
  EXPECT_EQ(Bodies(lines), want);

  GatedSink next;
  trace.Start(next);
  trace.Record(TraceDirection::kWritten, "KS;");
  trace.Stop();
  EXPECT_EQ(Bodies(next.Lines()), std::vector<std::string>{"> KS;"});
}

TEST(TracingSerialPort, TracesEachWriteBeforeItAndMarksAFailedOne) {
  TraceBench b;
  FakeSerialPort real;
  TracingSerialPort port(real, b.trace);
  ASSERT_TRUE(port.Open("/dev/fake", 38400));
  EXPECT_TRUE(port.Write("KS;", std::chrono::milliseconds(130)));
  port.Close();
  EXPECT_FALSE(port.Write("FA;", std::chrono::milliseconds(130)));
  b.trace.Stop();

  EXPECT_EQ(real.writes, std::vector<std::string>{"KS;"});
  EXPECT_EQ(real.opened_device, "/dev/fake");
  EXPECT_EQ(real.close_count, 1);
  EXPECT_EQ(Bodies(b.sink.Lines()), (std::vector<std::string>{"> KS;", "> FA;", ">! FA;"}));
}

// A refusal is never shown as data: it has its own mark and the count since the start,
// which goes on while the trace is off.
TEST(TraceResponse, MarksAndCountsRefusals) {
  TraceBench b;
  const auto response = [&](std::string_view bytes) {
    CatChunk chunk;
    bytes.copy(chunk.Data.data(), bytes.size());
    chunk.Count = static_cast<std::int32_t>(bytes.size()) - 1;
    TraceResponse(b.trace, chunk);
  };
  response("?;");
  response("KS027;");
  b.trace.SetEnabled(false);
  response("?;");
  b.trace.SetEnabled(true);
  response("?;");
  response("\r\n?;");  // noise in front: not the K3's refusal
  EXPECT_EQ(b.trace.Refusals(), 3u);
  b.trace.Stop();
  EXPECT_EQ(Bodies(b.sink.Lines()),
            (std::vector<std::string>{"<? ?; busy or refused, 1 so far", "< KS027;",
                                      "<? ?; busy or refused, 3 so far", "< \\r\\n?;"}));
  GatedSink again;
  b.trace.Start(again);
  EXPECT_EQ(b.trace.Refusals(), 0u);
}

TEST(TracingSerialPort, NotesWhatThePortSaidWhenItOpened) {
  TraceBench b;
  FakeSerialPort real;
  real.open_note = "serial line: low latency on";
  TracingSerialPort port(real, b.trace);
  ASSERT_TRUE(port.Open("/dev/fake", 38400));
  real.open_succeeds = false;
  EXPECT_FALSE(port.Open("/dev/fake", 38400));
  b.trace.Stop();
  EXPECT_EQ(Bodies(b.sink.Lines()), std::vector<std::string>{"# serial line: low latency on"});
}

TEST(TraceResponse, TakesTheResponseWithItsSemicolonAndNoMore) {
  TraceBench b;
  CatChunk chunk;
  std::memcpy(chunk.Data.data(), "KS027;junk", 10);
  chunk.Count = 5;
  TraceResponse(b.trace, chunk);
  chunk.Count = -3;  // not from the cutter: still no read outside Data
  TraceResponse(b.trace, chunk);
  CatChunk overlong;
  overlong.Count = 5000;
  TraceResponse(b.trace, overlong);
  b.trace.Stop();

  const std::vector<std::string> lines = Bodies(b.sink.Lines());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "< KS027;");
  EXPECT_EQ(lines[1], "< K");
  std::string zeros;
  for (int n = 0; n < 4000; ++n)
    zeros += "\\x00";
  EXPECT_EQ(lines[2], "< " + zeros);  // the whole of Data, nothing beyond
}

// The file's owner may have failed to open it; the sink then reports every line lost.
TEST(TraceSinkPosix, NoDescriptorGivesFalse) {
  posix::TraceSinkPosix closed(-1);
  EXPECT_FALSE(closed.Append("1970-01-01T00:00:00.000Z > KS;\n"));
}

}  // namespace
}  // namespace orvalin
