#include "radio/receive_loop.h"

#include <array>
#include <utility>

#include "radio/response_cutter.h"

namespace orvalin {

namespace {
// One read takes whatever has arrived; a K3 burst is far shorter.
constexpr std::size_t kReadBytes = 512;
}  // namespace

void ReceiveThread::Start(SerialPort& port, Deliver deliver) {
  Stop();
  port_ = &port;
  ReceiveRunning.store(1);
  thread_ =
      std::thread([this, &port, deliver = std::move(deliver)] { ReceiveLoop(port, deliver); });
}

void ReceiveThread::Stop() {
  ReceiveRunning.store(0);
  if (thread_.joinable()) {
    port_->Wake();
    thread_.join();
  }
  port_ = nullptr;
}

void ReceiveThread::ReceiveLoop(SerialPort& port, const Deliver& deliver) {
  ResponseCutter cutter;
  std::array<char, kReadBytes> buffer;
  while (ReceiveRunning.load() != 0) {
    const ReadResult result = port.Read(buffer);
    if (result.status == ReadStatus::kGone)
      break;  // nothing more will come: do not spin
    if (result.status == ReadStatus::kData) {
      cutter.Feed(std::span<const char>(buffer.data(), result.count), deliver);
    }
  }
  // A response cut short by the end is never delivered.
  ReceiveRunning.store(0);
}

}  // namespace orvalin
