// When the time-sync worker may step the clock by a measured offset. One server with a
// wrong clock, or a forged reply, must not move the station clock by years: a step of
// more than kStepLimitSeconds is taken only when two different servers measured it
// alike.
#pragma once

#include <optional>
#include <string>

namespace orvalin {

// Larger steps need a second server. Far above any drift between two syncs (a PC clock
// loses seconds a day), far below the decades of an era mistake.
inline constexpr double kStepLimitSeconds = 1000.0;
// How close two servers' offsets must be to count as agreeing: both are measured to a
// few milliseconds over the Internet, so 1 s leaves room for a slow path, not for a
// wrong clock.
inline constexpr double kAgreementSeconds = 1.0;

struct OffsetMeasurement {
  std::string server;   // the numeric address and port that answered
  double offset = 0.0;  // seconds
};

// |offset| <= kStepLimitSeconds (false for NaN).
bool WithinStepLimit(double offset);
// Two different servers whose offsets differ by at most kAgreementSeconds.
bool ServersAgree(const OffsetMeasurement& a, const OffsetMeasurement& b);
// True when the clock may be stepped by `latest.offset`: it is within the limit, or an
// `earlier` measurement of this cycle from another server agrees.
bool MayStep(const OffsetMeasurement& latest, const std::optional<OffsetMeasurement>& earlier);

}  // namespace orvalin
