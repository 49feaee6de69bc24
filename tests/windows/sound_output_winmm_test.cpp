// The waveOut device list for Setup, and the refusals of Open, under Wine (whose sound
// driver may offer no device at all on a machine without one).
#include "platform/win32/sound_output_winmm.h"

#include <gtest/gtest.h>

namespace orvalin::win32 {
namespace {

constexpr SoundFormat kMono8k{1, 1, 8000, 16000, 2, 16};

TEST(SoundOutputWinmmTest, ListsDevicesAndRefusesOneBeyondTheList) {
  SoundOutputWinmm sound;
  const std::vector<SoundDevice> devices = sound.Devices();
  EXPECT_FALSE(sound.Open(static_cast<int>(devices.size()), kMono8k));
  EXPECT_EQ(sound.LastError(), "no sound device " + std::to_string(devices.size()));
  EXPECT_FALSE(sound.Open(-1, kMono8k));
  EXPECT_FALSE(sound.Play({}, nullptr, [](bool) {})) << "nothing open";
  EXPECT_TRUE(sound.Close());
}

TEST(SoundOutputWinmmTest, AStoppedPlaybackEndsAndClosesInTime) {
  SoundOutputWinmm sound;
  if (sound.Devices().empty() || !sound.Open(0, kMono8k))
    GTEST_SKIP() << "no sound device here";
  auto samples = std::make_shared<std::vector<std::uint8_t>>(16000 * 10);  // 10 s of silence
  std::atomic<int> calls{0};
  ASSERT_TRUE(sound.Play(*samples, samples, [&](bool) { ++calls; }));
  sound.Stop();
  EXPECT_TRUE(sound.Close());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace orvalin::win32
