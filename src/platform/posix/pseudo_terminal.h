// The master side of a pseudo-terminal: the transceiver's end of the line in the
// simulator and in tests. Its slave path is what the program opens as its port.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "platform/posix/wakeable_descriptor.h"
#include "platform/serial_port.h"

namespace orvalin::posix {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal() { Close(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Makes a new pseudo-terminal in raw mode. It keeps one slave descriptor of its own, so
  // that clients may open and close the slave path without the master seeing a hang-up.
  bool Open();
  const std::string& SlavePath() const { return slave_path_; }

  // As SerialPort: blocking read that Wake() interrupts; kGone once the master fails.
  ReadResult Read(std::span<char> buffer) { return master_.Read(buffer); }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) {
    return master_.Write(bytes, deadline);
  }
  void Wake() { master_.Wake(); }

  // Closes both ends: a client on the slave sees the device go away. Only when no Read or
  // Write is running.
  void Close();

 private:
  WakeableDescriptor master_;
  int held_slave_ = -1;
  std::string slave_path_;
};

}  // namespace orvalin::posix
