// The receive thread: reads the port, cuts the stream into responses at ";", stamps each
// one with the time its last byte was read (CatChunk::Received) and hands it over. It owns
// only the cutter and the read side of the port.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "radio/cat_chunk.h"

namespace orvalin {

class ReceiveThread {
 public:
  using Deliver = std::function<void(std::unique_ptr<CatChunk>)>;

  ReceiveThread() = default;
  ReceiveThread(const ReceiveThread&) = delete;
  ReceiveThread& operator=(const ReceiveThread&) = delete;
  ~ReceiveThread() { Stop(); }

  // Starts ReceiveLoop on its own thread. `deliver` runs on that thread, once per
  // response, in order; it must only hand the chunk over (ResponseQueue::TryPush) and
  // never wait for the user-interface thread. `clock` is read on that thread, once per
  // read that completes a response; it must outlive Stop().
  void Start(SerialPort& port, const Clock& clock, Deliver deliver);
  // ReceiveRunning = 0, wakes the reader and joins it. Safe to call twice or unstarted.
  // Only after Stop() may the port be closed.
  void Stop();
  // False after Stop(), and as soon as the port reports the device gone (the thread has
  // then ended by itself; Stop() still joins it).
  bool Running() const { return ReceiveRunning.load(); }

 private:
  void ReceiveLoop(SerialPort& port, const Clock& clock, const Deliver& deliver);
  std::atomic<int> ReceiveRunning{0};
  SerialPort* port_ = nullptr;  // to wake the reader in Stop()
  std::thread thread_;
};

}  // namespace orvalin
