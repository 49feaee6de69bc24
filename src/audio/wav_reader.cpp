#include "audio/wav_reader.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvalin {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // identifier, size
constexpr std::size_t kPcmFmtSize = 16;      // the format record without the extra size
constexpr std::size_t kExtensibleFmtSize = 40;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in the file (GUID 00000001-0000-0010-8000-00aa00389b71).
constexpr std::array<std::uint8_t, 16> kSubFormatPcm = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

using Bytes = std::span<const std::uint8_t>;

std::uint16_t Le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Le32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool IdIs(Bytes b, std::size_t at, std::string_view id) {
  return std::equal(id.begin(), id.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

struct Chunk {
  std::size_t offset;  // of the chunk's data
  std::size_t size;
};

// Plain PCM, or the extensible record whose sub-format is PCM.
bool IsPcm(Bytes fmt) {
  const std::uint16_t tag = Le16(fmt, 0);
  if (tag == kFormatPcm)
    return true;
  if (tag != kFormatExtensible || fmt.size() < kExtensibleFmtSize)
    return false;
  return std::equal(kSubFormatPcm.begin(), kSubFormatPcm.end(), fmt.begin() + 24);
}

// Nothing can be played without a channel.
bool HasChannels(const SoundFormat& f) {
  return f.channels != 0;
}

// Rates outside this range come from a damaged header, not from a recording.
bool RateInRange(const SoundFormat& f) {
  return f.samples_per_second >= kMinWavRate && f.samples_per_second <= kMaxWavRate;
}

// The sample sizes a sound device takes as little-endian integers.
bool BitsSupported(const SoundFormat& f) {
  return f.bits_per_sample == 8 || f.bits_per_sample == 16 || f.bits_per_sample == 24 ||
         f.bits_per_sample == 32;
}

// One frame holds one sample of every channel, nothing else.
bool BlockAlignMatches(const SoundFormat& f) {
  return f.block_align == static_cast<std::uint32_t>(f.channels) * (f.bits_per_sample / 8);
}

SoundFormat FormatFrom(Bytes fmt) {
  SoundFormat f{};
  f.format_tag = kFormatPcm;
  f.channels = Le16(fmt, 2);
  f.samples_per_second = Le32(fmt, 4);
  f.average_bytes_per_second = Le32(fmt, 8);
  f.block_align = Le16(fmt, 12);
  f.bits_per_sample = Le16(fmt, 14);
  return f;
}

WavProblem CheckFormat(Bytes fmt, const SoundFormat& f) {
  if (!IsPcm(fmt))
    return WavProblem::kNotPcm;
  if (!HasChannels(f))
    return WavProblem::kNoChannels;
  if (!RateInRange(f))
    return WavProblem::kRateOutOfRange;
  if (!BitsSupported(f))
    return WavProblem::kUnsupportedBits;
  if (!BlockAlignMatches(f))
    return WavProblem::kBlockAlignMismatch;
  return WavProblem::kNone;
}

}  // namespace

WavReadResult ReadWav(Bytes file) {
  if (file.size() < kRiffHeaderSize)
    return {WavProblem::kTooShort, {}};
  if (!IdIs(file, 0, "RIFF") || !IdIs(file, 8, "WAVE"))
    return {WavProblem::kNotRiffWave, {}};

  std::optional<Chunk> fmt;
  std::optional<Chunk> data;
  std::size_t at = kRiffHeaderSize;  // at most file.size() + 1 after a pad byte
  while (!(fmt && data) && at <= file.size() && file.size() - at >= kChunkHeaderSize) {
    const std::size_t body = at + kChunkHeaderSize;
    const std::size_t size = Le32(file, at + 4);
    const bool is_fmt = IdIs(file, at, "fmt ");
    const bool is_data = IdIs(file, at, "data");
    if (size > file.size() - body) {
      return {is_data ? WavProblem::kDataPastEnd : WavProblem::kChunkPastEnd, {}};
    }
    // The first of each counts; repeats are skipped like any other chunk.
    if (is_fmt && !fmt)
      fmt = Chunk{body, size};
    if (is_data && !data)
      data = Chunk{body, size};
    at = body + size + (size & 1);
  }
  if (!fmt)
    return {WavProblem::kNoFmtChunk, {}};
  if (!data)
    return {WavProblem::kNoDataChunk, {}};
  if (fmt->size < kPcmFmtSize)
    return {WavProblem::kFmtTooShort, {}};

  const Bytes fmt_bytes = file.subspan(fmt->offset, fmt->size);
  WavReadResult result;
  result.sound.format = FormatFrom(fmt_bytes);
  result.problem = CheckFormat(fmt_bytes, result.sound.format);
  if (result.problem != WavProblem::kNone)
    return result;

  const std::size_t frame = result.sound.format.block_align;
  result.sound.data_offset = data->offset;
  result.sound.data_size = data->size - data->size % frame;
  if (result.sound.data_size == 0)
    result.problem = WavProblem::kNoSamples;
  return result;
}

std::string_view Describe(WavProblem problem) {
  switch (problem) {
    case WavProblem::kNone:
      return "it can be played";
    case WavProblem::kTooShort:
      return "it is too short to be a WAV file";
    case WavProblem::kNotRiffWave:
      return "it is not a RIFF WAVE file";
    case WavProblem::kChunkPastEnd:
      return "a chunk runs past the end of the file";
    case WavProblem::kNoFmtChunk:
      return "it has no \"fmt \" chunk";
    case WavProblem::kNoDataChunk:
      return "it has no \"data\" chunk";
    case WavProblem::kDataPastEnd:
      return "the \"data\" chunk runs past the end of the file (truncated recording?)";
    case WavProblem::kFmtTooShort:
      return "the \"fmt \" chunk is too short";
    case WavProblem::kNotPcm:
      return "the samples are not PCM";
    case WavProblem::kNoChannels:
      return "it has no channels";
    case WavProblem::kRateOutOfRange:
      return "its sample rate is outside 1000 to 384000 Hz";
    case WavProblem::kUnsupportedBits:
      return "its samples are not 8, 16, 24 or 32 bits";
    case WavProblem::kBlockAlignMismatch:
      return "its block alignment does not match its channels and sample size";
    case WavProblem::kNoSamples:
      return "it holds no samples";
  }
  return "it cannot be read";
}

}  // namespace orvalin
