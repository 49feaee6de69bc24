// One response of the K3, as cut from the byte stream at ";".
#pragma once

#include <array>
#include <cstdint>

namespace orvalin {

struct CatChunk {
  std::int32_t Count = 0;         // response bytes before the ";"
  std::array<char, 4000> Data{};  // the response bytes, then ";" at position Count
};

}  // namespace orvalin
