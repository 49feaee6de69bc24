// Low latency on a serial driver that has it. A USB serial adapter otherwise holds bytes
// it received before handing them on (an FTDI adapter up to 16 ms), which delays every
// answer of the K3 by as much. The request is the serial driver's ASYNC_LOW_LATENCY flag
// (TIOCGSERIAL / TIOCSSERIAL); a pseudo-terminal or a plain terminal has no such setting.
#pragma once

#include <string>

namespace orvalin::posix {

enum class LowLatency {
  kSet,        // the driver took the request
  kAlreadyOn,  // it was on before
  kNoSetting,  // the driver has no serial settings (a pseudo-terminal, ...)
  kRefused,    // the driver refused to change them
  kIgnored,    // the change was accepted, but the flag did not stay on
  kNotOnThisSystem,
};

struct LowLatencyResult {
  LowLatency outcome;
  int error = 0;  // errno of the failed call, for kNoSetting and kRefused
};

// Asks the driver of the open terminal `fd` for low latency. Changes nothing else.
LowLatencyResult RequestLowLatency(int fd);

// One line for the CAT trace: what the request came to, and what it means for the link.
std::string DescribeLowLatency(const LowLatencyResult& result);

}  // namespace orvalin::posix
