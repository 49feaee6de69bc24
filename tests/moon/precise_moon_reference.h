// The table tests/data/precise_moon_reference.csv, made from the DE405 file by
// tools/ephemeris/make_moon_reference.py, and the reader of such tables. Needs
// ORVALIN_TEST_DATA_DIR.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvalin::testing {

struct PreciseReference {
  std::string label;
  int year, month, day;
  double hours, longitude, latitude, height, range_rate, topo_range, azimuth, elevation, distance;
};

// The rows of a reference table in tests/data: a comment line, the column names, then one
// row per line, commas between fields; `read` takes the fields of one row and says whether
// they were all there.
template <typename Row, typename Read>
std::vector<Row> ReadReferenceTable(const std::string& file_name, Read read) {
  std::ifstream in(std::string(ORVALIN_TEST_DATA_DIR) + "/" + file_name);
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // comment
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    for (char& c : line)
      c = c == ',' ? ' ' : c;
    std::istringstream fields(line);
    Row r;
    if (read(fields, r))
      rows.push_back(r);
  }
  return rows;
}

inline std::vector<PreciseReference> ReadPreciseReferences() {
  return ReadReferenceTable<PreciseReference>(
      "precise_moon_reference.csv", [](std::istringstream& fields, PreciseReference& r) {
        fields >> r.label >> r.year >> r.month >> r.day >> r.hours >> r.longitude >> r.latitude >>
            r.height >> r.range_rate >> r.topo_range >> r.azimuth >> r.elevation >> r.distance;
        return static_cast<bool>(fields);
      });
}

}  // namespace orvalin::testing
