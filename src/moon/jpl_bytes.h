// Numbers of a DE4xx file read from unaligned bytes in the file's byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvalin::jpl {

inline std::uint32_t Swap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

inline std::uint64_t Swap64(std::uint64_t v) {
  return (std::uint64_t{Swap32(static_cast<std::uint32_t>(v))} << 32) |
         Swap32(static_cast<std::uint32_t>(v >> 32));
}

inline std::int32_t ReadInt32(const std::uint8_t* p, bool swap) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return std::bit_cast<std::int32_t>(swap ? Swap32(v) : v);
}

inline double ReadDouble(const std::uint8_t* p, bool swap) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return std::bit_cast<double>(swap ? Swap64(v) : v);
}

}  // namespace orvalin::jpl
