// The table tests/data/precise_moon_reference.csv, made from the DE405 file by
// tools/ephemeris/make_moon_reference.py. Needs ORVALIN_TEST_DATA_DIR.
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

inline std::vector<PreciseReference> ReadPreciseReferences() {
  std::ifstream in(std::string(ORVALIN_TEST_DATA_DIR) + "/precise_moon_reference.csv");
  std::vector<PreciseReference> rows;
  std::string line;
  std::getline(in, line);  // comment
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    for (char& c : line)
      c = c == ',' ? ' ' : c;
    std::istringstream fields(line);
    PreciseReference r;
    fields >> r.label >> r.year >> r.month >> r.day >> r.hours >> r.longitude >> r.latitude >>
        r.height >> r.range_rate >> r.topo_range >> r.azimuth >> r.elevation >> r.distance;
    if (fields)
      rows.push_back(r);
  }
  return rows;
}

}  // namespace orvalin::testing
