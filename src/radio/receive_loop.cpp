#include "radio/receive_loop.h"

#include <array>
#include <utility>

#include "radio/response_cutter.h"

namespace orvalin {

namespace {
// One read takes whatever has arrived; a K3 burst is far shorter.
constexpr std::size_t kReadBytes = 512;
}  // namespace

void ReceiveThread::Start(SerialPort& port, const Clock& clock, Deliver deliver) {
  Stop();
  port_ = &port;
  ReceiveRunning.store(1);
  thread_ = std::thread(
      [this, &port, &clock, deliver = std::move(deliver)] { ReceiveLoop(port, clock, deliver); });
}

void ReceiveThread::Stop() {
  ReceiveRunning.store(0);
  if (thread_.joinable()) {
    port_->Wake();
    thread_.join();
  }
  port_ = nullptr;
}

void ReceiveThread::ReceiveLoop(SerialPort& port, const Clock& clock, const Deliver& deliver) {
  ResponseCutter cutter;
  std::array<char, kReadBytes> buffer;
  UtcNow read_at{0, 0};
  // Read once per read, and only when a response ends in it: a flood costs one clock
  // reading per read, not per response.
  bool stamped = false;
  const ResponseCutter::Emit stamp = [&](std::unique_ptr<CatChunk> chunk) {
    if (!std::exchange(stamped, true))
      read_at = clock.NowUtc();
    chunk->Received = read_at;
    deliver(std::move(chunk));
  };
  while (ReceiveRunning.load() != 0) {
    const ReadResult result = port.Read(buffer);
    if (result.status == ReadStatus::kGone)
      break;  // nothing more will come: do not spin
    if (result.status == ReadStatus::kData) {
      stamped = false;
      cutter.Feed(std::span<const char>(buffer.data(), result.count), stamp);
    }
  }
  // A response cut short by the end is never delivered.
  ReceiveRunning.store(0);
}

}  // namespace orvalin
