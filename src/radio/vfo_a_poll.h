// Keeps VFO A known, so that the program follows the band the K3 is on (working_frequency.h)
// also when the operator changes band at the radio: asks "FA;" when the K3's last VFO A
// report is older than kVfoAReportAge. Reports of any origin count (the program's own
// queries, auto-information, the rig-control port's polls), so with a client polling the
// frequency this sends nothing.
//
// It asks only while nothing else awaits the K3: the link is up, the speed poll has been
// answered, the pacer is idle, and no split or resync awaits a VFO report (which would
// take this answer for its own). User-interface thread only; a failed write is ignored,
// the next tick asks again.
#pragma once

#include <chrono>
#include <optional>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "radio/cat_pacer.h"
#include "radio/link_state.h"

namespace orvalin {

// A band change at the radio is followed within about this long: one "FA;" (3 bytes, and
// 14 back) every 2 s takes under 0.3 % of a 38400-baud line.
inline constexpr std::chrono::milliseconds kVfoAReportAge{2000};

class VfoAPoll {
 public:
  // All must outlive the poll.
  VfoAPoll(SerialPort& port, const LinkState& link, const CatPacer& pacer, const Clock& clock);

  // Once a tick. `answer_awaited`: a split or resync is under way.
  void OnTick(bool answer_awaited);

 private:
  SerialPort& port_;
  const LinkState& link_;
  const CatPacer& pacer_;
  const Clock& clock_;
  std::optional<UtcNow> asked_;  // the last "FA;" this sent
};

}  // namespace orvalin
