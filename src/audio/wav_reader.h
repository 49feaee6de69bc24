// Reads the sound format and finds the samples of a RIFF WAVE file held in memory.
// Never reads outside the span; every refusal names the rule that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sound_output.h"

namespace orvalin {

enum class WavProblem {
  kNone,
  kTooShort,            // shorter than the 12-byte RIFF header
  kNotRiffWave,         // does not begin "RIFF" .... "WAVE"
  kChunkPastEnd,        // a chunk before the samples declares more bytes than the file holds
  kNoFmtChunk,          // no "fmt " chunk
  kNoDataChunk,         // no "data" chunk
  kDataPastEnd,         // the "data" chunk declares more bytes than the file holds
  kFmtTooShort,         // the "fmt " chunk is shorter than a PCM format record
  kNotPcm,              // compressed or float samples
  kNoChannels,          // 0 channels
  kRateOutOfRange,      // samples per second outside kMinWavRate..kMaxWavRate
  kUnsupportedBits,     // bits per sample not 8, 16, 24 or 32
  kBlockAlignMismatch,  // block alignment is not channels × bytes per sample
  kNoSamples,           // the "data" chunk holds not even one whole frame
};

inline constexpr std::uint32_t kMinWavRate = 1000;
inline constexpr std::uint32_t kMaxWavRate = 384000;

struct WavSound {
  // Always format tag 1: the extensible form with a PCM sub-format is handed on as plain PCM.
  SoundFormat format{};
  std::size_t data_offset = 0;  // first byte of the first sample, from the start of the file
  std::size_t data_size = 0;    // whole frames only; a trailing partial frame is left out
};

struct WavReadResult {
  WavProblem problem = WavProblem::kNone;
  WavSound sound;  // meaningful only when problem is kNone
};

// Walks the chunks after the RIFF header (each padded to an even length) until both "fmt "
// and "data" are found. The RIFF header's own size field is not trusted: the walk is
// bounded by the span.
WavReadResult ReadWav(std::span<const std::uint8_t> file);

// A short English reason, e.g. "it has no \"data\" chunk".
std::string_view Describe(WavProblem problem);

}  // namespace orvalin
