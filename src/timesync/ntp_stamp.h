// NTP time stamps (seconds since 1900 and a 2^-32 s fraction) and the Gregorian day
// numbers they are built on. Pure arithmetic: nothing here can fail.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "platform/clock_setter.h"

namespace orvalin {

namespace detail {
constexpr std::array<std::uint32_t, 1000> MakeMillisecondFraction() {
  std::array<std::uint32_t, 1000> table{};
  for (std::uint64_t m = 0; m < table.size(); ++m) {
    // m * 2^32 / 1000, to the nearest (no entry lies exactly half-way).
    table[m] = static_cast<std::uint32_t>((m * 4294967296ULL + 500) / 1000);
  }
  return table;
}
}  // namespace detail

// Fraction of a second for each whole millisecond, on the 2^32 scale.
inline constexpr std::array<std::uint32_t, 1000> MillisecondFraction =
    detail::MakeMillisecondFraction();

// Julian day number of a Gregorian date (2415021 is 1900-01-01).
std::int32_t DayNumberFromDate(int year, int month, int day);

struct CalendarDate {
  std::uint16_t year, month, day;
};
// The inverse of DayNumberFromDate; exact over the range of stamps.
CalendarDate DateFromDayNumber(std::int32_t day_number);

// The 64-bit wire form: 32 bits of seconds that wrap every 136 years (an era: the first
// ends 2036-02-07 06:28:16 UTC) and a 32-bit fraction. A stamp alone does not say its
// era; every reading below places it within 68 years of a time known to be near, as
// RFC 5905 (section 6) does, so nothing breaks at the wrap.
class NtpStamp {
 public:
  constexpr NtpStamp() = default;
  constexpr NtpStamp(std::uint32_t seconds, std::uint32_t fraction)
      : value_((std::uint64_t{seconds} << 32) | fraction) {}

  constexpr std::uint32_t Seconds() const { return static_cast<std::uint32_t>(value_ >> 32); }
  constexpr std::uint32_t Fraction() const { return static_cast<std::uint32_t>(value_); }
  constexpr std::uint64_t Value() const { return value_; }

  // Milliseconds outside 0..999 are clamped into that range; the day of week is not read.
  static NtpStamp FromSystemTime(const SystemTime& utc);
  // The clock's UTC time to the millisecond.
  static NtpStamp Now(const Clock& clock);
  // The calendar instant of this stamp in the era that puts it nearest to `near` (the
  // local clock, as a rule). Rounded to the nearest millisecond; a fraction that rounds up
  // to 1000 ms gives the next second and 0 ms.
  SystemTime ToSystemTime(const UtcNow& near) const;

  // The 8-byte big-endian wire form of the NTP header.
  static NtpStamp FromNetwork(std::span<const std::uint8_t, 8> bytes);
  std::array<std::uint8_t, 8> ToNetwork() const;

  // This minus `other` in seconds, on the 2^32 - 1 fraction scale; negative when `other`
  // is later. The difference is taken modulo 2^64 and read as signed, so it is right
  // across an era boundary whenever the two instants lie within 68 years of each other.
  double SecondsSince(NtpStamp other) const;
  // A stamp moved by `seconds` (modulo the era). A NaN or infinite shift gives this stamp.
  NtpStamp AddSeconds(double seconds) const;

  friend constexpr auto operator<=>(NtpStamp, NtpStamp) = default;

 private:
  std::uint64_t value_ = 0;
};

}  // namespace orvalin
