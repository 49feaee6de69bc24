// Sound output devices, numbered from 0 in the order of Devices().
#pragma once

#include <cstdint>
#include <functional>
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
  std::string name;  // empty when the name could not be read
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  virtual std::vector<SoundDevice> Devices() = 0;

  // Opens device `number` for `format` and makes it ready to play. False (with a reason
  // in LastError()) when there is no such device or it refuses the format.
  virtual bool Open(int number, const SoundFormat& format) = 0;
  // Plays `samples` once on a thread of the implementation. `done` is called exactly once
  // per accepted Play, on that thread, when the buffer has played, was stopped, or the
  // device failed (`ok` false); callers hand it to the user-interface thread themselves.
  // The bytes must stay valid until `done` has been called.
  virtual bool Play(std::span<const std::uint8_t> samples, std::function<void(bool ok)> done) = 0;
  // Stops at once (drops what is queued); `done` follows.
  virtual void Stop() = 0;
  // Stops if needed and waits for the playing thread; then the device is free.
  virtual void Close() = 0;
  virtual std::string LastError() const = 0;
};

}  // namespace orvalin
