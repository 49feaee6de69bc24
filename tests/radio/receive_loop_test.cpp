// The receive thread on a real pseudo-terminal: what the K3 side writes, piece by piece
// with pauses between, and the responses the user-interface thread is handed.
#include "radio/receive_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/serial_port_posix.h"

namespace orvalin {
namespace {

constexpr std::chrono::seconds kPatience{10};  // generous: sanitizers on a loaded machine
constexpr std::chrono::milliseconds kPause{30};

struct LineCase {
  const char* name;
  std::vector<std::string> pieces;     // written with a pause after each
  std::vector<std::string> responses;  // handed over, without ";"
};

class ReceiveLoopTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReceiveLoopTest, HandsOverEachResponseInOrder) {
  const LineCase& c = GetParam();
  posix::PseudoTerminal k3;
  ASSERT_TRUE(k3.Open());
  posix::SerialPortPosix port;
  ASSERT_TRUE(port.Open(k3.SlavePath(), 38400));
  testing::FakeEventLoop ui;
  testing::FakeClock clock;  // never moved: read from the receive thread
  clock.now = {1797388822, 123};
  std::vector<std::string> got;
  ReceiveThread receiver;
  receiver.Start(port, clock, [&](std::unique_ptr<CatChunk> chunk) {
    ui.Post([&got, chunk = std::shared_ptr<CatChunk>(std::move(chunk))] {
      EXPECT_EQ(chunk->Data[chunk->Count], ';');
      // Stamped when read, so that a window behind does not make an answer late.
      EXPECT_EQ(chunk->Received.seconds, 1797388822);
      EXPECT_EQ(chunk->Received.milliseconds, 123);
      got.emplace_back(chunk->Data.data(), chunk->Count);
    });
  });

  for (const auto& piece : c.pieces) {
    ASSERT_TRUE(k3.Write(piece, std::chrono::seconds(5)));
    std::this_thread::sleep_for(kPause);
  }
  // A last response marks the end, so that nothing is still in flight when we compare.
  ASSERT_TRUE(k3.Write("END;", std::chrono::seconds(5)));
  ASSERT_TRUE(ui.RunUntil([&] { return !got.empty() && got.back() == "END"; }, kPatience));
  got.pop_back();
  EXPECT_EQ(got, c.responses);

  receiver.Stop();
  port.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveLoopTest,
    ::testing::Values(
        LineCase{"PauseAfterThirdByte", {"KS0", "20;"}, {"KS020"}},
        LineCase{"ModeThenFrequencyInOneBurst", {"MD3;FA00014410000;"}, {"MD3", "FA00014410000"}},
        LineCase{"LoneSemicolon", {";"}, {""}},
        LineCase{"CrLfAtFrontOfNextResponse", {"KS020;\r\n", "MD3;"}, {"KS020", "\r\nMD3"}},
        LineCase{"OverlongDroppedThenResync",
                 {std::string(3000, 'x'), std::string(3000, 'x'), "tail;MD3;"},
                 {"MD3"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin
