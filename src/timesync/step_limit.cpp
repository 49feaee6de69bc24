#include "timesync/step_limit.h"

#include <cmath>

namespace orvalin {

bool WithinStepLimit(double offset) {
  return std::fabs(offset) <= kStepLimitSeconds;
}

bool ServersAgree(const OffsetMeasurement& a, const OffsetMeasurement& b) {
  return a.server != b.server && std::fabs(a.offset - b.offset) <= kAgreementSeconds;
}

bool MayStep(const OffsetMeasurement& latest, const std::optional<OffsetMeasurement>& earlier) {
  return WithinStepLimit(latest.offset) || (earlier && ServersAgree(*earlier, latest));
}

}  // namespace orvalin
