#include "timesync/ntp_stamp.h"

#include <algorithm>
#include <cmath>

namespace orvalin {

namespace {

constexpr std::int64_t kDayNumber1900 = 2415021;
// 1900-01-01 to 1970-01-01: 70 years with 17 leap days.
constexpr std::int64_t kUnixEpochOffset = 2208988800;
// The double nearest to 1 / (2^32 - 1): stamps are read back on that scale, not 2^-32.
constexpr double kSecondsPerFractionUnit = 2.3283064370807974e-10;
// The double nearest to 1000 / (2^32 - 1).
constexpr double kMillisecondsPerFractionUnit = 2.3283064370807974e-07;

std::uint32_t FractionOfMilliseconds(int milliseconds) {
  return MillisecondFraction[static_cast<std::size_t>(std::clamp(milliseconds, 0, 999))];
}

}  // namespace

// All divisions truncate toward zero, each term on its own, as the algorithm is stated.
std::int32_t DayNumberFromDate(int year, int month, int day) {
  std::int64_t y = year;
  std::int64_t m = month;
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  const std::int64_t c = y / 100;
  const std::int64_t r = y - 100 * c;
  return static_cast<std::int32_t>(146097 * c / 4 + 1461 * r / 4 + (153 * m + 2) / 5 + day +
                                   1721119);
}

CalendarDate DateFromDayNumber(std::int32_t day_number) {
  std::int64_t a = 4 * std::int64_t{day_number} - 6884476;
  const std::int64_t c = (a - 1) / 146097;
  a -= 146097 * c;
  std::int64_t d = (a - 1) / 4;
  const std::int64_t r = (4 * d + 3) / 1461;
  a = 4 * d - 1461 * r;
  d = (a + 7) / 4;
  const std::int64_t m = (5 * d - 3) / 153;
  const std::int64_t day = (5 * d - 153 * m + 2) / 5;
  std::int64_t year = 100 * c + r;
  std::int64_t month = 0;
  if (m < 10) {
    month = m + 3;
  } else {
    month = m - 9;
    year += 1;
  }
  return {static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
          static_cast<std::uint16_t>(day)};
}

NtpStamp NtpStamp::FromSystemTime(const SystemTime& utc) {
  const std::int64_t days = DayNumberFromDate(utc.year, utc.month, utc.day) - kDayNumber1900;
  const std::int64_t seconds = ((days * 24 + utc.hour) * 60 + utc.minute) * 60 + utc.second;
  // Only the low 32 bits are kept: instants from 2036-02-07 06:28:16 wrap to 1900.
  return NtpStamp(static_cast<std::uint32_t>(seconds), FractionOfMilliseconds(utc.milliseconds));
}

NtpStamp NtpStamp::Now(const Clock& clock) {
  // The same stamp FromSystemTime gives for the calendar form of this instant.
  const UtcNow now = clock.NowUtc();
  return NtpStamp(static_cast<std::uint32_t>(now.seconds + kUnixEpochOffset),
                  FractionOfMilliseconds(now.milliseconds));
}

SystemTime NtpStamp::ToSystemTime(const UtcNow& near) const {
  // Seconds since 1900 of the nearest instant whose low 32 bits are this stamp's.
  const std::int64_t reference = near.seconds + kUnixEpochOffset;
  std::int64_t s =
      reference + static_cast<std::int32_t>(Seconds() - static_cast<std::uint32_t>(reference));
  auto ms = static_cast<int>(static_cast<double>(Fraction()) * kMillisecondsPerFractionUnit + 0.5);
  // Fractions from 4292819812 up round to 1000 ms: carry, so the record stays a valid time.
  if (ms >= 1000) {
    ms = 0;
    ++s;
  }
  // Floor division: a stamp placed before 1900 still gives a valid date.
  std::int64_t days = s / 86400;
  std::int64_t second_of_day = s % 86400;
  if (second_of_day < 0) {
    second_of_day += 86400;
    --days;
  }
  const auto day_number = static_cast<std::int32_t>(days + kDayNumber1900);
  const CalendarDate date = DateFromDayNumber(day_number);
  SystemTime t{};
  t.year = date.year;
  t.month = date.month;
  t.day_of_week = (day_number + 1) % 7;
  t.day = date.day;
  t.hour = static_cast<int>(second_of_day / 3600);
  t.minute = static_cast<int>(second_of_day / 60 % 60);
  t.second = static_cast<int>(second_of_day % 60);
  t.milliseconds = ms;
  return t;
}

NtpStamp NtpStamp::FromNetwork(std::span<const std::uint8_t, 8> bytes) {
  std::uint64_t v = 0;
  for (const std::uint8_t b : bytes)
    v = (v << 8) | b;
  NtpStamp stamp;
  stamp.value_ = v;
  return stamp;
}

std::array<std::uint8_t, 8> NtpStamp::ToNetwork() const {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(value_ >> (56 - 8 * i));
  }
  return bytes;
}

double NtpStamp::SecondsSince(NtpStamp other) const {
  // RFC 5905 arithmetic: the sign of the 64-bit difference, not of a comparison, so that a
  // stamp just past the 2036 wrap counts as later than one just before it.
  const bool negative = static_cast<std::int64_t>(value_ - other.value_) < 0;
  const std::uint64_t d = negative ? other.value_ - value_ : value_ - other.value_;
  const double magnitude =
      static_cast<double>(static_cast<std::uint32_t>(d)) * kSecondsPerFractionUnit +
      static_cast<double>(static_cast<std::uint32_t>(d >> 32));
  return negative ? -magnitude : magnitude;
}

NtpStamp NtpStamp::AddSeconds(double seconds) const {
  if (!std::isfinite(seconds))
    return *this;
  const double a = std::fabs(seconds);
  double whole = 0.0;
  const double part = std::modf(a, &whole);
  // Whole seconds modulo the era, so that any finite shift converts without overflow.
  const auto s = static_cast<std::uint64_t>(std::fmod(whole, 4294967296.0));
  const auto f = static_cast<std::uint64_t>(part * 4294967295.0);
  const std::uint64_t addend = (s << 32) + f;
  NtpStamp moved;
  moved.value_ = seconds < 0 ? value_ - addend : value_ + addend;
  return moved;
}

}  // namespace orvalin
