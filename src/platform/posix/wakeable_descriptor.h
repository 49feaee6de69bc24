// Blocking reads and deadline-bound writes on one descriptor, with a self-pipe so that
// another thread can wake a blocked reader. Shared by the serial port and the
// pseudo-terminal of the simulator.
#pragma once

#include <atomic>
#include <chrono>
#include <span>
#include <string_view>

#include "platform/serial_port.h"

namespace orvalin::posix {

class WakeableDescriptor {
 public:
  WakeableDescriptor();
  ~WakeableDescriptor();
  WakeableDescriptor(const WakeableDescriptor&) = delete;
  WakeableDescriptor& operator=(const WakeableDescriptor&) = delete;

  // False when the wake-up pipe could not be made; nothing else works then.
  bool Usable() const { return wake_read_ >= 0; }

  // Takes ownership of `fd` (non-blocking), closing any previous one.
  void Attach(int fd);
  // Closes the descriptor. Only when no Read or Write is running on it.
  void Close();
  int Descriptor() const { return fd_.load(); }
  bool IsOpen() const { return fd_.load() >= 0 && !gone_.load(); }
  bool Gone() const { return gone_.load(); }

  // Waits for bytes, a Wake() or a hang-up; reads what is there in one call. A hang-up,
  // a read or poll error or an end of file marks the descriptor gone for good: every later
  // Read and Write then fails at once, so a reader cannot spin on it.
  ReadResult Read(std::span<char> buffer);
  // Writes all of `bytes`, waiting for room, or gives up at `deadline`.
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline);
  // Any thread: the blocked (or next) Read returns kWoken.
  void Wake();

 private:
  void DrainWake();
  ReadResult MarkGone();
  std::atomic<int> fd_{-1};
  std::atomic<bool> gone_{false};
  int wake_read_ = -1;
  int wake_write_ = -1;
};

}  // namespace orvalin::posix
