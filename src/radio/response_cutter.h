// Cuts the K3's byte stream into responses at ";". Pure: no I/O, no threads.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "radio/cat_chunk.h"

namespace orvalin {

// Room before the ";" in CatChunk::Data.
inline constexpr std::size_t kMaxResponseBytes = 3999;

class ResponseCutter {
 public:
  using Emit = std::function<void(std::unique_ptr<CatChunk>)>;

  // Emits one chunk per ";" in `bytes`, in order: Count = the bytes gathered since the
  // previous ";" (CR, LF and any other byte included), Data = those bytes then ";".
  // A partial response is kept for the next call. A response that reaches
  // kMaxResponseBytes without a ";" is dropped together with everything up to and
  // including the next ";", so the stream starts afresh after it.
  void Feed(std::span<const char> bytes, const Emit& emit);

  // Bytes of the response being gathered (0 while skipping an overlong one).
  std::size_t Pending() const { return gathered_; }

 private:
  std::unique_ptr<CatChunk> chunk_;
  std::size_t gathered_ = 0;
  bool skipping_ = false;
};

}  // namespace orvalin
