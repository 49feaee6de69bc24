// The header record of a DE4xx file. Offsets are those of JPL's own reader: three 84-byte
// title lines, 400 six-byte constant names, then the numbers below. Files with more than
// 400 constants put the extra names after the fixed part, followed by the pointers of the
// lunar mantle and TT-TDB series that newer files carry.
#include <algorithm>
#include <array>
#include <cmath>

#include "moon/jpl_bytes.h"
#include "moon/jpl_ephemeris.h"

namespace orvalin {
namespace {

constexpr std::size_t kSpanOffset = 2652;           // start JD, end JD, step in days
constexpr std::size_t kConstantCountOffset = 2676;  // int32
constexpr std::size_t kPointerOffset = 2696;        // 12 triples: 11 bodies and nutations
constexpr std::size_t kNumberOffset = 2840;         // int32 DE number
constexpr std::size_t kLibrationOffset = 2844;      // 13th triple
constexpr std::size_t kFixedHeaderEnd = 2856;
constexpr std::int64_t kNamesInFixedPart = 400;
constexpr std::int64_t kNameBytes = 6;
constexpr std::int64_t kMaxConstants = 4000;

// Series in the order of the pointer table: Mercury to Pluto, Moon (geocentric), Sun,
// nutations, librations, lunar mantle angular velocity, TT-TDB.
constexpr int kSeriesCount = 15;
constexpr int kMoonSeries = 9;
constexpr std::array<std::int64_t, kSeriesCount> kComponents = {3, 3, 3, 3, 3, 3, 3, 3,
                                                                3, 3, 3, 2, 3, 3, 1};

// Bounds that no real file comes near; they keep the arithmetic below far from overflow.
constexpr std::int64_t kMaxPointer = 1'000'000;
constexpr std::int64_t kMaxPerSeries = 1'000;
constexpr double kMaxStepDays = 10'000.0;
constexpr double kMaxRecords = 10'000'000.0;

struct RawHeader {
  std::int64_t number = 0;
  std::int64_t constants = 0;
  double start = 0.0, end = 0.0, step = 0.0;
  std::array<SeriesPointer, kSeriesCount> series{};
  std::size_t extent = 0;  // bytes the header occupies
};

SeriesPointer ReadPointer(const std::uint8_t* p, bool swap) {
  return {jpl::ReadInt32(p, swap), jpl::ReadInt32(p + 4, swap), jpl::ReadInt32(p + 8, swap)};
}

// Reads the fixed part; false when the bytes cannot hold the whole header.
bool ReadHeader(std::span<const std::uint8_t> bytes, bool swap, RawHeader& h) {
  if (bytes.size() < kFixedHeaderEnd)
    return false;
  const std::uint8_t* b = bytes.data();
  h.start = jpl::ReadDouble(b + kSpanOffset, swap);
  h.end = jpl::ReadDouble(b + kSpanOffset + 8, swap);
  h.step = jpl::ReadDouble(b + kSpanOffset + 16, swap);
  h.constants = jpl::ReadInt32(b + kConstantCountOffset, swap);
  h.number = jpl::ReadInt32(b + kNumberOffset, swap);
  for (int i = 0; i < 12; ++i)
    h.series[i] = ReadPointer(b + kPointerOffset + 12 * i, swap);
  h.series[12] = ReadPointer(b + kLibrationOffset, swap);
  h.extent = kFixedHeaderEnd;
  return true;
}

// Each test below can only pass for the right byte order, except by a rare accident.
bool NumberPlausible(const RawHeader& h) {
  return h.number >= 1 && h.number <= 9999;
}
bool StepPlausible(const RawHeader& h) {
  return h.step > 0.0 && h.step <= kMaxStepDays;
}
bool ConstantCountPlausible(const RawHeader& h) {
  return h.constants >= 0 && h.constants <= kMaxConstants;
}
bool LooksLikeHeader(const RawHeader& h) {
  return NumberPlausible(h) && StepPlausible(h) && ConstantCountPlausible(h);
}

// Newer files keep two more pointer triples after the names beyond the first 400.
bool ReadExtension(std::span<const std::uint8_t> bytes, bool swap, RawHeader& h) {
  const std::int64_t extra = std::max<std::int64_t>(0, h.constants - kNamesInFixedPart);
  const auto offset = static_cast<std::size_t>(kFixedHeaderEnd + extra * kNameBytes);
  if (bytes.size() < offset + 24)
    return false;
  h.series[13] = ReadPointer(bytes.data() + offset, swap);
  h.series[14] = ReadPointer(bytes.data() + offset + 12, swap);
  h.extent = offset + 24;
  return true;
}

bool Present(const SeriesPointer& p) {
  return p.first != 0 && p.coefficients != 0 && p.intervals != 0;
}
bool PointerInRange(const SeriesPointer& p) {
  return p.first >= 3 && p.first <= kMaxPointer && p.coefficients >= 1 &&
         p.coefficients <= kMaxPerSeries && p.intervals >= 1 && p.intervals <= kMaxPerSeries;
}
bool MoonUsable(const SeriesPointer& p) {
  return Present(p) && p.coefficients >= 2 && p.coefficients <= kMaxMoonCoefficients;
}
bool SpanWholeRecords(const RawHeader& h, double& records) {
  if (!std::isfinite(h.start) || !std::isfinite(h.end) || !(h.end > h.start))
    return false;
  records = (h.end - h.start) / h.step;
  return records >= 1.0 && records <= kMaxRecords &&
         std::fabs(records - std::round(records)) < 1e-6;
}

}  // namespace

JplError ParseJplHeader(std::span<const std::uint8_t> bytes, JplLayout& layout) {
  RawHeader h;
  if (!ReadHeader(bytes, false, h))
    return JplError::kTooShort;
  bool swap = false;
  if (!LooksLikeHeader(h)) {
    swap = true;
    ReadHeader(bytes, true, h);
    if (!LooksLikeHeader(h))
      return JplError::kUnknownByteOrder;
  }
  if (!ReadExtension(bytes, swap, h))
    return JplError::kTooShort;

  double records = 0.0;
  if (!SpanWholeRecords(h, records))
    return JplError::kBadSpan;

  std::int64_t record_doubles = 0;
  for (int i = 0; i < kSeriesCount; ++i) {
    const SeriesPointer& p = h.series[i];
    if (!Present(p))
      continue;
    if (!PointerInRange(p))
      return JplError::kBadLayout;
    record_doubles =
        std::max(record_doubles, p.first - 1 + p.coefficients * kComponents[i] * p.intervals);
  }
  if (!MoonUsable(h.series[kMoonSeries]))
    return JplError::kBadLayout;
  // The header is stored in the first record, so a record cannot be shorter than it.
  if (static_cast<std::size_t>(record_doubles) * 8 < h.extent)
    return JplError::kBadLayout;

  layout.number = static_cast<int>(h.number);
  layout.start_jd = h.start;
  layout.end_jd = h.end;
  layout.step_days = h.step;
  layout.record_doubles = static_cast<std::size_t>(record_doubles);
  layout.record_count = static_cast<std::size_t>(std::llround(records));
  layout.swap_bytes = swap;
  layout.moon = h.series[kMoonSeries];
  return JplError::kNone;
}

}  // namespace orvalin
