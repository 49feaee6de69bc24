// The Moon from a JPL planetary ephemeris in the binary DE4xx form: a header record (title,
// constant names, time span, record layout), a record of constant values, then records of
// Chebyshev coefficients, each covering a fixed number of days. Only the geocentric Moon
// is read; the bytes given to Open are read in place and nothing is allocated after it.
//
// Open refuses, with the first rule broken:
//   kTooShort           fewer bytes than a header
//   kUnknownByteOrder   no byte order gives a plausible header (number, step, layout)
//   kBadSpan            start, end and step do not make a whole number of records
//   kBadLayout          the coefficient pointers are out of range or the Moon is missing
//   kSizeMismatch       the file is shorter than the records the header announces
//   kBadRecordDates     a record's own first and last dates are not those of its place
//   kMoonImplausible    the Moon is not where the Moon can be (distance, speed)
//   kMoonDiscontinuous  the Moon jumps where two intervals meet
// The last check catches a damaged coefficient: every coefficient shows with full weight
// at both ends of its interval, so one that is off by more than a millimetre breaks the
// join with a neighbour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvalin {

enum class JplError {
  kNone,
  kTooShort,
  kUnknownByteOrder,
  kBadSpan,
  kBadLayout,
  kSizeMismatch,
  kBadRecordDates,
  kMoonImplausible,
  kMoonDiscontinuous,
};

// An instant on the file's time scale (TDB) as a two-part Julian date, so that steps
// below a millisecond survive next to 2.45 million days.
struct JulianDate {
  double whole = 0.0;
  double fraction = 0.0;
};

// Geocentric Moon in the file's frame (ICRF axes): kilometres and kilometres per second.
struct MoonState {
  double position[3] = {0.0, 0.0, 0.0};
  double velocity[3] = {0.0, 0.0, 0.0};
};

// Where one body's coefficients sit in a record (counted in doubles from 1, as the file
// counts them), how many per component, and how many sub-intervals a record is cut into.
struct SeriesPointer {
  std::int64_t first = 0;
  std::int64_t coefficients = 0;
  std::int64_t intervals = 0;
};

struct JplLayout {
  int number = 0;  // DE number, e.g. 405
  double start_jd = 0.0;
  double end_jd = 0.0;
  double step_days = 0.0;
  std::size_t record_doubles = 0;
  std::size_t record_count = 0;  // data records, after the two header records
  bool swap_bytes = false;       // the file is in the other byte order than this machine
  SeriesPointer moon;
};

// The Chebyshev series of the DE Moon have 13 coefficients; allow room for other files.
inline constexpr std::int64_t kMaxMoonCoefficients = 32;

// Reads the header alone; `bytes` may be the whole file or its first record.
JplError ParseJplHeader(std::span<const std::uint8_t> bytes, JplLayout& layout);

class JplEphemeris {
 public:
  // Checks the whole file; on success keeps a view of `bytes`, which must outlive this
  // object or the next Open. On failure the object is closed.
  JplError Open(std::span<const std::uint8_t> bytes);
  bool IsOpen() const { return !bytes_.empty(); }
  const JplLayout& Layout() const { return layout_; }

  // True when the file is open and `t` lies within its span (ends included).
  bool Covers(JulianDate t) const;
  // The Moon at `t`; false, leaving `state` alone, when not Covers(t).
  bool Moon(JulianDate t, MoonState& state) const;

 private:
  JplError CheckRecordDates() const;
  JplError CheckMoon() const;
  double Coefficient(std::size_t record, std::int64_t index) const;
  void Evaluate(std::size_t record, std::int64_t interval, double x, MoonState& state) const;

  std::span<const std::uint8_t> bytes_;
  JplLayout layout_;
};

}  // namespace orvalin
