// The queue between the receive thread and the window, driven by hand: what it takes,
// what it refuses and counts, and when it posts its one task.
#include "radio/response_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_event_loop.h"

namespace orvalin {
namespace {

std::unique_ptr<CatChunk> Response(const std::string& text) {
  auto chunk = std::make_unique<CatChunk>();
  text.copy(chunk->Data.data(), text.size());
  chunk->Count = static_cast<std::int32_t>(text.size());
  chunk->Data[chunk->Count] = ';';
  return chunk;
}

std::string Text(const CatChunk& chunk) {
  return std::string(chunk.Data.data(), chunk.Count);
}

class ResponseQueueTest : public ::testing::Test {
 protected:
  // Pushes "R<n>" for each n; returns the ones refused.
  std::vector<std::string> Push(int first, int last) {
    std::vector<std::string> refused;
    for (int n = first; n <= last; ++n) {
      auto chunk = Response("R" + std::to_string(n));
      if (!queue.TryPush(chunk)) {
        EXPECT_NE(chunk, nullptr) << "a refused response stays with the caller";
        refused.push_back(Text(*chunk));
      } else {
        EXPECT_EQ(chunk, nullptr);
      }
    }
    return refused;
  }

  testing::FakeEventLoop ui;
  std::vector<std::string> handled;
  std::function<void()> during_handling;  // runs after each response is handled
  ResponseQueue queue{ui,
                      [this](CatChunk& chunk) {
                        handled.push_back(Text(chunk));
                        if (during_handling)
                          during_handling();
                      },
                      3};
};

TEST_F(ResponseQueueTest, BeyondTheBoundResponsesAreRefusedAndCounted) {
  EXPECT_EQ(Push(1, 5), (std::vector<std::string>{"R4", "R5"}));
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_EQ(queue.MostHeld(), 3u);
  EXPECT_EQ(ui.Pending(), 1u) << "one task for the whole batch";

  EXPECT_EQ(ui.RunPending(), 1);
  EXPECT_EQ(handled, (std::vector<std::string>{"R1", "R2", "R3"}));

  // Room again; the count goes on from where it was.
  EXPECT_EQ(Push(6, 10), (std::vector<std::string>{"R9", "R10"}));
  EXPECT_EQ(queue.Dropped(), 4u);
  EXPECT_EQ(queue.MostHeld(), 3u);
  ui.RunPending();
  EXPECT_EQ(handled, (std::vector<std::string>{"R1", "R2", "R3", "R6", "R7", "R8"}));
}

TEST_F(ResponseQueueTest, ATaskIsPostedOnlyWhenNoneIsPending) {
  Push(1, 1);
  Push(2, 2);
  EXPECT_EQ(ui.Pending(), 1u);
  ui.RunPending();
  EXPECT_EQ(ui.Pending(), 0u);
  Push(3, 3);
  EXPECT_EQ(ui.Pending(), 1u) << "after a drain the next response posts again";
  ui.RunPending();
  EXPECT_EQ(handled, (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(queue.Dropped(), 0u);
}

// Responses that come while the window handles a batch wait for a task of their own, so
// that other events get their turn between the two.
TEST_F(ResponseQueueTest, ResponsesArrivingDuringADrainGetTheNextTask) {
  Push(1, 2);
  int next = 3;
  during_handling = [&] {
    if (next <= 4) {
      Push(next, next);
      ++next;
    }
  };
  bool other_event_ran = false;
  std::vector<std::string> handled_before_other;
  ui.Post([&] {
    other_event_ran = true;
    handled_before_other = handled;
  });

  EXPECT_EQ(ui.RunPending(), 3);  // the drain, the other event, the second drain
  EXPECT_TRUE(other_event_ran);
  EXPECT_EQ(handled_before_other, (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(handled, (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST(ResponseQueueLifetime, TaskPostedBeforeTheQueueWentAwayDoesNothing) {
  testing::FakeEventLoop ui;
  int handled = 0;
  {
    ResponseQueue queue(ui, [&](CatChunk&) { ++handled; });
    auto chunk = Response("VX1");
    ASSERT_TRUE(queue.TryPush(chunk));
  }
  EXPECT_EQ(ui.RunPending(), 1);
  EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace orvalin
