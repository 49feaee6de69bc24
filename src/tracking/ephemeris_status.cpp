#include "tracking/ephemeris_status.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "moon/moon_model_selector.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

// Room for every status text (the reasons and the file's name and years, under 80 bytes),
// so that showing one never allocates.
constexpr std::size_t kStatusCapacity = 128;

// The calendar year of a Julian date of the file's header.
int YearOfJulianDate(double jd) {
  constexpr double kUnixEpochJd = 2440587.5;
  // The header's dates passed the reader's checks; the clamp only keeps the cast defined.
  const double days = std::clamp(jd - kUnixEpochJd, -1e8, 1e8);
  return BreakDownUtc(static_cast<std::int64_t>(std::floor(days * 86400.0))).year;
}

}  // namespace

EphemerisStatus::EphemerisStatus() {
  text_.reserve(kStatusCapacity);
}

void EphemerisStatus::Opened(PreciseStatus status, const std::string& file,
                             const JplLayout& layout) {
  ready_text_.clear();
  no_file_text_.clear();
  if (status == PreciseStatus::kReady) {
    ready_text_ = "Precise ephemeris: DE" + std::to_string(layout.number) + ", " +
                  std::to_string(YearOfJulianDate(layout.start_jd)) + "\u2013" +
                  std::to_string(YearOfJulianDate(layout.end_jd)) + ", " + file;
  } else if (status == PreciseStatus::kNoFile) {
    no_file_text_ = "Precise ephemeris: no file at " + file + ", using the analytic theory";
  }
}

void EphemerisStatus::Update(bool wanted, bool served, std::string_view notice) {
  if (!wanted) {
    text_.clear();
  } else if (served) {
    if (text_ != ready_text_)
      text_.assign(ready_text_);
  } else if (!notice.empty()) {
    // Not found: where it was looked for.
    const bool no_file = notice == PreciseFallbackText(PreciseStatus::kNoFile);
    text_.assign(no_file && !no_file_text_.empty() ? std::string_view(no_file_text_) : notice);
  }
}

}  // namespace orvalin
