// The WAV reader over arbitrary bytes: never reads outside them, and what it accepts lies
// inside them in whole frames of a playable format.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const orvalin::WavReadResult result = orvalin::ReadWav(file);
  (void)orvalin::Describe(result.problem);
  if (result.problem != orvalin::WavProblem::kNone)
    return 0;
  const orvalin::WavSound& sound = result.sound;
  const bool inside = sound.data_offset <= size && sound.data_size <= size - sound.data_offset;
  const bool whole_frames = sound.format.block_align != 0 && sound.data_size != 0 &&
                            sound.data_size % sound.format.block_align == 0;
  const bool playable = sound.format.format_tag == 1 && sound.format.channels != 0 &&
                        sound.format.samples_per_second >= orvalin::kMinWavRate &&
                        sound.format.samples_per_second <= orvalin::kMaxWavRate;
  if (!inside || !whole_frames || !playable)
    __builtin_trap();
  return 0;
}
