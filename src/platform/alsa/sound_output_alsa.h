// SoundOutput on ALSA. Device 0 is "default"; then every PCM that ALSA's device hints
// list for playback, in their order (configured PCMs appear when their hint says
// "show on"). The list is read again at each Open, so numbers match Devices() as long as
// no device comes or goes in between.
//
// The PCM is opened non-blocking and only the writer thread touches it once Play has
// started; Stop wakes that thread, which drops what is queued and calls `done`. A device
// that takes no sound for kStallLimit ends the playback with `done(false)`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/sound_output.h"

struct _snd_pcm;  // snd_pcm_t, kept out of this header

namespace orvalin {

class AlsaSoundOutput : public SoundOutput {
 public:
  static constexpr std::chrono::milliseconds kStallLimit{2000};

  AlsaSoundOutput();
  AlsaSoundOutput(const AlsaSoundOutput&) = delete;
  AlsaSoundOutput& operator=(const AlsaSoundOutput&) = delete;
  ~AlsaSoundOutput() override;

  std::vector<SoundDevice> Devices() override;
  bool Open(int number, const SoundFormat& format) override;
  bool Play(std::span<const std::uint8_t> samples, std::function<void(bool ok)> done) override;
  void Stop() override;
  void Close() override;
  std::string LastError() const override;

 private:
  void Write(std::span<const std::uint8_t> samples, const std::function<void(bool)>& done);
  bool WriteAll(std::span<const std::uint8_t> samples);
  bool Drain();
  void WaitForDevice();
  bool Fail(const std::string& reason);

  _snd_pcm* pcm_ = nullptr;
  std::size_t frame_bytes_ = 0;
  std::size_t period_frames_ = 0;
  std::chrono::microseconds buffer_time_{0};
  std::thread writer_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> writing_{false};  // a writer thread is running
  int wake_fd_ = -1;                  // eventfd: Stop() rouses a writer waiting on the device
  mutable std::mutex error_mutex_;
  std::string last_error_;
};

}  // namespace orvalin
