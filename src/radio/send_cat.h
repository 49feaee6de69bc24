// The one door through which every command reaches the K3.
#pragma once

#include <string_view>

#include "platform/serial_port.h"

namespace orvalin {

// Writes `text` unchanged in one write, giving up after 10 ms per byte + 100 ms.
// A short or failed write (or a closed port) is ignored: the caller goes on.
void SendCat(SerialPort& port, std::string_view text);

}  // namespace orvalin
