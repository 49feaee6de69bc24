// The last bytes written to the radio when the program dies of an unhandled exception (an
// access violation, say) while they are set: "RX;" while a CQ keys the transmitter, so the
// radio is not left keyed by a crash. One port's bytes at a time, at most 32.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvalin::win32 {

// Installs the unhandled-exception filter that writes them; once, at start.
void SendDyingGaspOnCrash();

// Sets (or with empty bytes, clears) the bytes and the port they go to.
void SetDyingGasp(HANDLE port, std::string_view bytes);

}  // namespace orvalin::win32
