#include "radio/vfo_a_poll.h"

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {

namespace {

// Also true when the clock went back: the report's time then says nothing of its age.
bool OlderThan(UtcNow since, UtcNow now, std::chrono::milliseconds age) {
  const std::int64_t ms = MillisecondsBetween(since, now);
  return ms < 0 || ms >= age.count();
}

}  // namespace

VfoAPoll::VfoAPoll(SerialPort& port, const LinkState& link, const CatPacer& pacer,
                   const Clock& clock)
    : port_(port), link_(link), pacer_(pacer), clock_(clock) {}

void VfoAPoll::OnTick(bool answer_awaited) {
  if (link_.LinkDown || link_.SpeedPolling.Pending() || !pacer_.Idle() || answer_awaited)
    return;
  const UtcNow now = clock_.NowUtc();
  const Reading<std::int64_t>& vfo_a = link_.Readings.vfo_a_hz;
  if (vfo_a.value && !OlderThan(vfo_a.received, now, kVfoAReportAge))
    return;
  if (asked_ && !OlderThan(*asked_, now, kVfoAReportAge))
    return;  // a K3 that does not answer is asked no more often
  asked_ = now;
  SendCat(port_, k3::kVfoAQuery);
}

}  // namespace orvalin
