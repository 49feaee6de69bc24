// Builds WAV files byte by byte for tests: canonical ones, and the pieces to build broken ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace orvalin::testing {

using Bytes = std::vector<std::uint8_t>;

inline void AppendLe(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A chunk with the size its body has, padded to an even length.
inline Bytes Chunk(std::string_view id, const Bytes& body) {
  Bytes out(id.begin(), id.end());
  AppendLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0)
    out.push_back(0);
  return out;
}

struct FmtFields {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  std::uint16_t block_align = 0;  // 0: channels × bytes per sample
};

// The 16-byte PCM format record.
inline Bytes FmtBody(const FmtFields& f) {
  Bytes out;
  const std::uint16_t align =
      f.block_align != 0 ? f.block_align : static_cast<std::uint16_t>(f.channels * (f.bits / 8));
  AppendLe(out, f.tag, 2);
  AppendLe(out, f.channels, 2);
  AppendLe(out, f.rate, 4);
  AppendLe(out, f.rate * align, 4);
  AppendLe(out, align, 2);
  AppendLe(out, f.bits, 2);
  return out;
}

// "RIFF" + size + "WAVE" + the chunks, in order.
inline Bytes Riff(std::initializer_list<Bytes> chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const auto& c : chunks)
    body.insert(body.end(), c.begin(), c.end());
  Bytes out{'R', 'I', 'F', 'F'};
  AppendLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Distinct, non-silent bytes, so a test can tell which file and which part was played.
inline Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i)
    out[i] = static_cast<std::uint8_t>(seed + i * 7);
  return out;
}

// The canonical 44-byte-header PCM file.
inline Bytes PcmWav(const FmtFields& f, const Bytes& samples) {
  return Riff({Chunk("fmt ", FmtBody(f)), Chunk("data", samples)});
}

}  // namespace orvalin::testing
