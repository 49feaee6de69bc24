// SoundOutput on ALSA. Device 0 is "default"; then every PCM that ALSA's device hints
// list for playback, in their order (configured PCMs appear when their hint says
// "show on"), with the hint's description. ALSA's plugin PCMs that name no card (null, the
// rate converters lavrate, samplerate and speexrate, speex, oss, upmix, vdownmix, ...) are
// marked as plugins. The list is read again at each Open, so numbers match Devices() as
// long as no device comes or goes in between.
//
// The PCM is opened non-blocking and only the writer thread touches it once Play has
// started; Stop wakes that thread, which drops what is queued and calls `done`. A device
// that takes no sound for kStallLimit ends the playback with `done(false)`.
//
// Some PCMs block inside snd_pcm_writei all the same (a `file` PCM writing into a pipe or
// FIFO whose reader has stopped reading), where no wake-up reaches the writer. Close waits
// kLetGoLimit for it and then gives it up: the thread keeps the PCM and the samples, which
// it releases if the write ever returns, and never calls its `done`. While
// kMaxStuckWriters such threads have not come back, Open refuses, so that stuck devices
// cannot pile up recordings in memory.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/sound_output.h"

namespace orvalin::alsa {

class SoundOutputAlsa : public SoundOutput {
 public:
  static constexpr std::chrono::milliseconds kStallLimit{2000};
  // A writer that is not stuck notices Stop within one poll slice (50 ms).
  static constexpr std::chrono::milliseconds kLetGoLimit{500};
  static constexpr int kMaxStuckWriters = 2;

  SoundOutputAlsa();
  SoundOutputAlsa(const SoundOutputAlsa&) = delete;
  SoundOutputAlsa& operator=(const SoundOutputAlsa&) = delete;
  ~SoundOutputAlsa() override;  // Close()

  std::vector<SoundDevice> Devices() override;
  // ALSA keeps the configuration it read at the first use, and notices changes only in its
  // top files, never in the user's ~/.asoundrc: it is dropped, and read at the next use.
  void ReloadConfiguration() override;
  bool Open(int number, const SoundFormat& format) override;
  bool Play(std::span<const std::uint8_t> samples, std::shared_ptr<const void> owner,
            std::function<void(bool ok)> done) override;
  void Stop() override;
  bool Close() override;
  std::string LastError() const override;

 private:
  struct ErrorText;  // LastError(), shared with the writers, which may outlive the output
  struct Device;     // the open PCM and everything its writer thread uses
  class Writer;      // the writer thread's work

  bool Fail(std::string reason);

  std::shared_ptr<ErrorText> errors_;
  // Writers given up in stuck devices that have not come back yet.
  std::shared_ptr<std::atomic<int>> stuck_writers_;
  std::shared_ptr<Device> device_;  // null while closed
  std::thread writer_;
};

}  // namespace orvalin::alsa
