#include "radio/response_cutter.h"

#include <utility>

namespace orvalin {

namespace {
constexpr char kTerminator = ';';
}

void ResponseCutter::Feed(std::span<const char> bytes, const Emit& emit) {
  for (const char byte : bytes) {
    if (skipping_) {
      skipping_ = byte != kTerminator;
      continue;
    }
    if (byte == kTerminator) {
      if (!chunk_)
        chunk_ = std::make_unique<CatChunk>();
      chunk_->Count = static_cast<std::int32_t>(gathered_);
      chunk_->Data[gathered_] = kTerminator;
      gathered_ = 0;
      emit(std::move(chunk_));
      continue;
    }
    if (gathered_ == kMaxResponseBytes) {
      // No K3 response is this long: the line is garbled, wait for the next ";".
      chunk_.reset();
      gathered_ = 0;
      skipping_ = true;
      continue;
    }
    if (!chunk_)
      chunk_ = std::make_unique<CatChunk>();
    chunk_->Data[gathered_++] = byte;
  }
}

}  // namespace orvalin
