// Sound output devices, numbered from 0 in the order of Devices(). The numbers are what
// the settings store (AudioDevice): an implementation keeps its order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvalin {

struct SoundFormat {
  std::uint16_t format_tag;  // 1 = PCM
  std::uint16_t channels;
  std::uint32_t samples_per_second;
  std::uint32_t average_bytes_per_second;
  std::uint16_t block_align;
  std::uint16_t bits_per_sample;
};

struct SoundDevice {
  std::string name;         // empty when the name could not be read
  std::string description;  // what the sound system calls it, on one line; may be empty
  // A plugin of the sound system that names no card (the null device, a rate converter):
  // offered only when there is nothing else.
  bool plugin = false;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  virtual std::vector<SoundDevice> Devices() = 0;
  // Reads the sound system's configuration afresh, so that a device configured since the
  // program started lists and opens (Setup calls it as it opens). Does nothing while a
  // device is open, or where there is nothing to read again.
  virtual void ReloadConfiguration() {}

  // Opens device `number` for `format` and makes it ready to play. False (with a reason
  // in LastError(), in plain words: no sound card, busy, format refused, ...) when there
  // is no such device, it refuses the format, or it cannot be made ready.
  virtual bool Open(int number, const SoundFormat& format) = 0;
  // Plays `samples` once on a thread of the implementation, which holds `owner` (whatever
  // keeps `samples` valid) for as long as that thread may read them. `done` is called at
  // most once per accepted Play, on that thread, when the buffer has played, was stopped,
  // or the device failed (`ok` false); exactly once unless Close() gave the thread up.
  // Callers hand it to the user-interface thread themselves.
  virtual bool Play(std::span<const std::uint8_t> samples, std::shared_ptr<const void> owner,
                    std::function<void(bool ok)> done) = 0;
  // Asks the playing thread to stop at once (dropping what is queued); `done` follows.
  // Returns at once.
  virtual void Stop() = 0;
  // Stops if needed and waits a bounded time for the playing thread; then the device is
  // free. False when the thread did not come back in that time (a device stuck in a
  // write): it is given up together with the device and `owner`, which it lets go of if
  // it ever returns; its `done` is never called, and LastError() says so.
  virtual bool Close() = 0;
  virtual std::string LastError() const = 0;
};

}  // namespace orvalin
