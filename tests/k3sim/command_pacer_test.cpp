// The timing model: commands that keep the K3 busy, what waits in the input buffer, and
// what is lost when it is full. Time is passed in, so nothing here sleeps.
#include "k3sim/command_pacer.h"

#include <gtest/gtest.h>

#include "k3sim/k3_facts.h"

namespace orvalin::k3sim {
namespace {

using namespace std::chrono_literals;
using Clock = CommandPacer::Clock;

std::string Replies(const CommandPacer::Result& result) {
  std::string replies;
  for (const auto& exchange : result.exchanges)
    replies += exchange.reply;
  return replies;
}

class CommandPacerTest : public ::testing::Test {
 protected:
  K3Model model_;
  CommandPacer pacer_{kInputBufferBytes};
  const Clock::time_point t0_ = Clock::time_point() + 1h;
};

TEST_F(CommandPacerTest, BandChangeHoldsWhatFollowsForHalfASecond) {
  const auto first = pacer_.Receive(model_, "FA01296000000;FA;", t0_);
  ASSERT_EQ(first.exchanges.size(), 1u);
  EXPECT_EQ(first.exchanges[0].busy, kBandChangeTime);
  EXPECT_EQ(pacer_.Due(), t0_ + kBandChangeTime);

  EXPECT_TRUE(pacer_.Advance(model_, t0_ + 499ms).exchanges.empty());
  const auto later = pacer_.Advance(model_, t0_ + 500ms);
  ASSERT_EQ(later.exchanges.size(), 1u);
  EXPECT_EQ(later.exchanges[0].reply, "FA01296000000;");
  EXPECT_EQ(later.exchanges[0].held, 500ms);
  EXPECT_EQ(pacer_.Due(), std::nullopt);
  EXPECT_EQ(model_.State().queued, 1);
}

TEST_F(CommandPacerTest, SameBandAndQueriesRunAtOnce) {
  const auto result = pacer_.Receive(model_, "FA00144100500;FA;KS;", t0_);
  EXPECT_EQ(Replies(result), "FA00144100500;KS020;");
  EXPECT_EQ(pacer_.Due(), std::nullopt);
  EXPECT_EQ(model_.State().queued, 0);
}

TEST_F(CommandPacerTest, SwitchPressesFollowOneAnother) {
  pacer_.Receive(model_, "SWT13;SWH13;FT1;FT;", t0_);
  EXPECT_EQ(pacer_.Due(), t0_ + kSwitchTime);
  pacer_.Advance(model_, t0_ + kSwitchTime);
  EXPECT_EQ(pacer_.Due(), t0_ + 2 * kSwitchTime);
  const auto last = pacer_.Advance(model_, t0_ + 2 * kSwitchTime);
  EXPECT_EQ(Replies(last), "FT1;");
  ASSERT_EQ(last.exchanges.size(), 2u);
  EXPECT_EQ(last.exchanges[1].held, 2 * kSwitchTime);
}

TEST_F(CommandPacerTest, WaitCountsFromArrival) {
  pacer_.Receive(model_, "FA01296000000;", t0_);
  EXPECT_TRUE(pacer_.Receive(model_, "KS;", t0_ + 100ms).exchanges.empty());
  const auto later = pacer_.Advance(model_, t0_ + 600ms);
  ASSERT_EQ(later.exchanges.size(), 1u);
  EXPECT_EQ(later.exchanges[0].held, 400ms);
}

// 30 speed queries behind a band change: 80 bytes wait (26 queries and "KS"), the other
// 10 are lost; the cut-off "KS" then spoils the next command.
TEST_F(CommandPacerTest, FullBufferLosesTheRest) {
  std::string queries;
  for (int i = 0; i < 30; ++i)
    queries += "KS;";
  const auto first = pacer_.Receive(model_, "FA01296000000;" + queries, t0_);
  EXPECT_EQ(first.lost, ";KS;KS;KS;");
  EXPECT_EQ(model_.State().lost_bytes, 10);

  const auto later = pacer_.Advance(model_, t0_ + kBandChangeTime);
  EXPECT_EQ(later.exchanges.size(), 26u);
  const auto next = pacer_.Receive(model_, "MD;", t0_ + 1s);
  ASSERT_EQ(next.exchanges.size(), 1u);
  EXPECT_EQ(next.exchanges[0].command, "KSMD");
  EXPECT_EQ(next.exchanges[0].reply, "?;");
}

TEST_F(CommandPacerTest, BytesWhileTheBufferIsFullAreLost) {
  pacer_.Receive(model_, "FA01296000000;", t0_);
  pacer_.Receive(model_, std::string(kInputBufferBytes, 'x'), t0_ + 1ms);
  const auto result = pacer_.Receive(model_, "KS;", t0_ + 2ms);
  EXPECT_EQ(result.lost, "KS;");
  EXPECT_EQ(model_.State().lost_bytes, 3);
}

TEST_F(CommandPacerTest, CommandCutShortWaitsForItsEnd) {
  EXPECT_TRUE(pacer_.Receive(model_, "K", t0_).exchanges.empty());
  EXPECT_EQ(Replies(pacer_.Receive(model_, "S;", t0_ + 1ms)), "KS020;");
}

}  // namespace
}  // namespace orvalin::k3sim
