// One response of the K3, as cut from the byte stream at ";".
#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace orvalin {

struct CatChunk {
  std::int32_t Count = 0;         // response bytes before the ";"
  std::array<char, 4000> Data{};  // the response bytes, then ";" at position Count
  // When the receive thread read its last byte. The epoch for a chunk not stamped, which
  // is then too early to answer any query.
  UtcNow Received{0, 0};
};

}  // namespace orvalin
