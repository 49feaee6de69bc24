// SoundOutput on winmm's waveOut: the devices in waveOut's numbering, one buffer played
// per Play on a thread of its own that waits on the device's event and the stop event
// together. A device that has not finished the buffer kStallMargin after its length
// ends the playback with done(false), so a CQ never hangs on a driver.
//
// Close waits kLetGoLimit for the playing thread; one that has not come back is given up
// with the device, its samples and their owner, which it lets go of if it ever returns.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound_output.h"

namespace orvalin::win32 {

struct Playback;  // what the playing thread and this object share

class SoundOutputWinmm : public SoundOutput {
 public:
  static constexpr std::chrono::milliseconds kLetGoLimit{500};
  static constexpr std::chrono::milliseconds kStallMargin{2000};

  SoundOutputWinmm() = default;
  ~SoundOutputWinmm() override { (void)Close(); }
  SoundOutputWinmm(const SoundOutputWinmm&) = delete;
  SoundOutputWinmm& operator=(const SoundOutputWinmm&) = delete;

  std::vector<SoundDevice> Devices() override;
  bool Open(int number, const SoundFormat& format) override;
  bool Play(std::span<const std::uint8_t> samples, std::shared_ptr<const void> owner,
            std::function<void(bool ok)> done) override;
  void Stop() override;
  bool Close() override;
  std::string LastError() const override { return last_error_; }

 private:
  std::shared_ptr<Playback> playback_;
  std::thread thread_;
  std::string last_error_;
};

}  // namespace orvalin::win32
