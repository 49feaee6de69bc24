#include "compute_csv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "moon/moon_ephemeris.h"
#include "utc_text.h"

namespace orvalin::moon_tool {
namespace {

constexpr std::string_view kInputHeader = "year,month,day,ut_hours,lon,lat";
// Spreadsheets writing "CSV UTF-8" put a byte order mark at the very start.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kOutputHeader =
    "year,month,day,ut_hours,lon,lat,topo_ra,topo_dec,lst,hour_angle,azimuth,elevation,"
    "gal_lon,gal_lat,range_rate,moon_distance,topo_range";

struct Row {
  int year, month, day;
  double ut_hours, lon, lat;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

template <typename T>
bool ParseField(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool IsHeader(std::string_view line) {
  std::string names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    names += Trim(line.substr(start, comma - start));
    if (comma == std::string_view::npos)
      break;
    names += ',';
    start = comma + 1;
  }
  return names == kInputHeader;
}

// Splits and checks one row; on failure `error` says what is wrong.
bool ParseRow(std::string_view line, Row& row, std::string& error) {
  static constexpr const char* kNames[6] = {"year", "month", "day", "ut_hours", "lon", "lat"};
  std::array<std::string_view, 6> fields;
  std::size_t count = 0, start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (count < fields.size())
      fields[count] = Trim(line.substr(start, comma - start));
    ++count;
    if (comma == std::string_view::npos)
      break;
    start = comma + 1;
  }
  if (count != fields.size()) {
    error = "expected 6 fields (year,month,day,ut_hours,lon,lat), found " + std::to_string(count);
    return false;
  }
  int* ints[3] = {&row.year, &row.month, &row.day};
  for (int i = 0; i < 3; ++i) {
    if (!ParseField(fields[i], *ints[i])) {
      error = std::string(kNames[i]) + " '" + std::string(fields[i]) + "' is not a whole number";
      return false;
    }
  }
  double* reals[3] = {&row.ut_hours, &row.lon, &row.lat};
  for (int i = 0; i < 3; ++i) {
    if (!ParseField(fields[3 + i], *reals[i]) || !std::isfinite(*reals[i])) {
      error = std::string(kNames[3 + i]) + " '" + std::string(fields[3 + i]) + "' is not a number";
      return false;
    }
  }
  if (!CheckDate(row.year, row.month, row.day, error))
    return false;
  if (!(row.ut_hours >= 0.0 && row.ut_hours < 24.0)) {
    error = "ut_hours " + std::string(fields[3]) + " is not from 0 to below 24";
    return false;
  }
  if (!(row.lon >= -180.0 && row.lon <= 180.0)) {
    error = "lon " + std::string(fields[4]) + " is out of range (-180 to 180)";
    return false;
  }
  if (!(row.lat >= -90.0 && row.lat <= 90.0)) {
    error = "lat " + std::string(fields[5]) + " is out of range (-90 to 90)";
    return false;
  }
  return true;
}

class LineWriter {
 public:
  template <typename T>
  void Add(T value) {
    if (!first_)
      line_ += ',';
    first_ = false;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line_.append(text, result.ptr);
  }
  const std::string& Text() const { return line_; }

 private:
  std::string line_;
  bool first_ = true;
};

}  // namespace

int RunComputeCsv(std::istream& in, std::ostream& out, std::ostream& errors) {
  CMoonEphemeris moon;
  out << kOutputHeader << '\n';
  int status = 0;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    std::string_view text = line;
    if (number == 1 && text.starts_with(kUtf8ByteOrderMark))
      text.remove_prefix(kUtf8ByteOrderMark.size());
    text = Trim(text);
    if (text.empty() || (number == 1 && IsHeader(text)))
      continue;
    Row row{};
    std::string error;
    if (!ParseRow(text, row, error)) {
      errors << "orvalin-moon: line " << number << ": " << error << '\n';
      status = 1;
      continue;
    }
    const MoonSighting s =
        moon.Compute(row.year, row.month, row.day, row.ut_hours, row.lon, row.lat);
    LineWriter w;
    w.Add(row.year);
    w.Add(row.month);
    w.Add(row.day);
    w.Add(row.ut_hours);
    w.Add(row.lon);
    w.Add(row.lat);
    for (double v : {s.topo_ra, s.topo_dec, s.lst, s.hour_angle, s.azimuth, s.elevation, s.gal_lon,
                     s.gal_lat, s.range_rate, s.distance})
      w.Add(v);
    w.Add(moon.TopoRange);
    out << w.Text() << '\n';
  }
  return status;
}

}  // namespace orvalin::moon_tool
