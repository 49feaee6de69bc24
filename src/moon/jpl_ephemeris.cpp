#include "moon/jpl_ephemeris.h"

#include <algorithm>
#include <cmath>

#include "moon/jpl_bytes.h"

namespace orvalin {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// A record's dates are whole or half days; anything beyond rounding is damage.
constexpr double kDateTolerance = 1e-6;  // days
// DE405 joins its Moon intervals to 3e-10 km and 1e-15 km/s.
constexpr double kJoinPosition = 1e-6;  // km
constexpr double kJoinVelocity = 1e-9;  // km/s
// The Moon's geocentric distance stays within 356,000 to 407,000 km, its speed near 1 km/s.
constexpr double kMinDistance = 340'000.0;
constexpr double kMaxDistance = 420'000.0;
constexpr double kMaxSpeed = 1.5;

double Distance(const double a[3], const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
double Norm(const double a[3]) {
  return std::hypot(a[0], a[1], a[2]);
}

// NaN fails every comparison, so each check is written to pass only on good numbers.
bool Plausible(const MoonState& s) {
  const double r = Norm(s.position);
  return r >= kMinDistance && r <= kMaxDistance && Norm(s.velocity) <= kMaxSpeed;
}
bool Joined(const MoonState& end, const MoonState& start) {
  return Distance(end.position, start.position) <= kJoinPosition &&
         Distance(end.velocity, start.velocity) <= kJoinVelocity;
}

}  // namespace

JplError JplEphemeris::Open(std::span<const std::uint8_t> bytes) {
  bytes_ = {};
  JplLayout layout;
  if (const JplError e = ParseJplHeader(bytes, layout); e != JplError::kNone)
    return e;
  const std::size_t record_bytes = layout.record_doubles * 8;
  if (bytes.size() / record_bytes < layout.record_count + 2)
    return JplError::kSizeMismatch;
  layout_ = layout;
  bytes_ = bytes;
  JplError e = CheckRecordDates();
  if (e == JplError::kNone)
    e = CheckMoon();
  if (e != JplError::kNone)
    bytes_ = {};
  return e;
}

double JplEphemeris::Coefficient(std::size_t record, std::int64_t index) const {
  const std::size_t offset =
      ((record + 2) * layout_.record_doubles + static_cast<std::size_t>(index)) * 8;
  return jpl::ReadDouble(bytes_.data() + offset, layout_.swap_bytes);
}

JplError JplEphemeris::CheckRecordDates() const {
  for (std::size_t r = 0; r < layout_.record_count; ++r) {
    const double start = layout_.start_jd + static_cast<double>(r) * layout_.step_days;
    const double first = Coefficient(r, 0);
    const double last = Coefficient(r, 1);
    if (!(std::fabs(first - start) <= kDateTolerance) ||
        !(std::fabs(last - (start + layout_.step_days)) <= kDateTolerance)) {
      return JplError::kBadRecordDates;
    }
  }
  return JplError::kNone;
}

JplError JplEphemeris::CheckMoon() const {
  const std::int64_t intervals = layout_.moon.intervals;
  MoonState previous_end;
  for (std::size_t r = 0; r < layout_.record_count; ++r) {
    for (std::int64_t i = 0; i < intervals; ++i) {
      MoonState start, end;
      Evaluate(r, i, -1.0, start);
      Evaluate(r, i, 1.0, end);
      if (!Plausible(start) || !Plausible(end))
        return JplError::kMoonImplausible;
      if ((r > 0 || i > 0) && !Joined(previous_end, start)) {
        return JplError::kMoonDiscontinuous;
      }
      previous_end = end;
    }
  }
  return JplError::kNone;
}

void JplEphemeris::Evaluate(std::size_t record, std::int64_t interval, double x,
                            MoonState& state) const {
  const std::int64_t n = layout_.moon.coefficients;
  // T_k(x) and their derivatives by the three-term recurrences.
  double t[kMaxMoonCoefficients];
  double dt[kMaxMoonCoefficients];
  t[0] = 1.0;
  t[1] = x;
  dt[0] = 0.0;
  dt[1] = 1.0;
  for (std::int64_t k = 2; k < n; ++k) {
    t[k] = 2.0 * x * t[k - 1] - t[k - 2];
    dt[k] = 2.0 * t[k - 1] + 2.0 * x * dt[k - 1] - dt[k - 2];
  }
  const double interval_days = layout_.step_days / static_cast<double>(layout_.moon.intervals);
  const double per_second = 2.0 / (interval_days * kSecondsPerDay);  // dx/dt
  for (int c = 0; c < 3; ++c) {
    const std::int64_t base = layout_.moon.first - 1 + (interval * 3 + c) * n;
    double p = 0.0, v = 0.0;
    for (std::int64_t k = n - 1; k >= 0; --k) {
      const double a = Coefficient(record, base + k);
      p += a * t[k];
      v += a * dt[k];
    }
    state.position[c] = p;
    state.velocity[c] = v * per_second;
  }
}

bool JplEphemeris::Covers(JulianDate t) const {
  if (!IsOpen())
    return false;
  const double days = (t.whole - layout_.start_jd) + t.fraction;
  return days >= 0.0 && days <= layout_.end_jd - layout_.start_jd;
}

bool JplEphemeris::Moon(JulianDate t, MoonState& state) const {
  if (!Covers(t))
    return false;
  // Whole days and the fraction stay apart until the offset into the interval is small,
  // so the fraction keeps its full resolution.
  const double whole_days = t.whole - layout_.start_jd;
  const auto last_record = layout_.record_count - 1;
  const auto record = std::min(
      static_cast<std::size_t>((whole_days + t.fraction) / layout_.step_days), last_record);
  const double in_record =
      (whole_days - static_cast<double>(record) * layout_.step_days) + t.fraction;
  const std::int64_t intervals = layout_.moon.intervals;
  const double interval_days = layout_.step_days / static_cast<double>(intervals);
  const std::int64_t interval = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(in_record / interval_days), 0, intervals - 1);
  const double x =
      2.0 * (in_record - static_cast<double>(interval) * interval_days) / interval_days - 1.0;
  Evaluate(record, interval, std::clamp(x, -1.0, 1.0), state);
  return true;
}

}  // namespace orvalin
