// Small files in the DE4xx form for tests: a Moon on a known quadratic path, written in
// either byte order. Three one-day records from 2026-01-01 0h TT, each cut into two
// intervals of three Chebyshev coefficients; the path stays where the Moon can be.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvalin::testing {

struct JplTestFile {
  int number = 999;
  double start_jd = 2461041.5;
  double step_days = 1.0;
  int records = 3;
  std::int32_t moon_first = 389;  // leaves room for the header in the first record
  std::int32_t moon_coefficients = 3;
  std::int32_t moon_intervals = 2;
  bool big_endian = false;
  // position(t) = a + b t + c t^2, km, t in days from start_jd
  double a[3] = {380000.0, -100000.0, 0.0};
  double b[3] = {0.0, 70000.0, 20000.0};
  double c[3] = {-5000.0, 0.0, 0.0};

  double Position(int axis, double days) const {
    return a[axis] + b[axis] * days + c[axis] * days * days;
  }
  double Velocity(int axis, double days) const {  // km/s
    return (b[axis] + 2.0 * c[axis] * days) / 86400.0;
  }
  std::size_t RecordDoubles() const {
    return static_cast<std::size_t>(moon_first - 1 + moon_coefficients * 3 * moon_intervals);
  }
  std::size_t RecordBytes() const { return RecordDoubles() * 8; }
  // Byte offset of one Moon coefficient in the file.
  std::size_t MoonOffset(int record, int interval, int axis, int k) const {
    return ((2 + record) * RecordDoubles() + (moon_first - 1) +
            (interval * 3 + axis) * moon_coefficients + k) *
           8;
  }

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out(RecordBytes() * (2 + records), 0);
    std::memset(out.data(), ' ', 252 + 400 * 6);  // title lines and constant names
    PutDouble(out, 2652, start_jd);
    PutDouble(out, 2660, start_jd + step_days * records);
    PutDouble(out, 2668, step_days);
    PutInt(out, 2676, 0);
    PutDouble(out, 2680, 149597870.691);
    PutDouble(out, 2688, 81.30056);
    PutInt(out, 2696 + 9 * 12, moon_first);
    PutInt(out, 2696 + 9 * 12 + 4, moon_coefficients);
    PutInt(out, 2696 + 9 * 12 + 8, moon_intervals);
    PutInt(out, 2840, number);
    const double half = step_days / moon_intervals / 2.0;
    for (int r = 0; r < records; ++r) {
      const std::size_t base = (2 + r) * RecordBytes();
      PutDouble(out, base, start_jd + r * step_days);
      PutDouble(out, base + 8, start_jd + (r + 1) * step_days);
      for (int i = 0; i < moon_intervals; ++i) {
        const double mid = r * step_days + (2 * i + 1) * half;  // t = mid + half * x
        for (int axis = 0; axis < 3; ++axis) {
          const double chebyshev[3] = {
              Position(axis, mid) + c[axis] * half * half / 2.0,
              (b[axis] + 2.0 * c[axis] * mid) * half,
              c[axis] * half * half / 2.0,
          };
          for (int k = 0; k < 3 && k < moon_coefficients; ++k) {
            PutDouble(out, MoonOffset(r, i, axis, k), chebyshev[k]);
          }
        }
      }
    }
    return out;
  }

  void PutInt(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) const {
    Put(out, at, std::bit_cast<std::uint32_t>(v), 4);
  }
  void PutDouble(std::vector<std::uint8_t>& out, std::size_t at, double v) const {
    Put(out, at, std::bit_cast<std::uint64_t>(v), 8);
  }
  void Put(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, int size) const {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (big_endian ? size - 1 - i : i);
      out[at + i] = static_cast<std::uint8_t>(v >> shift);
    }
  }
};

}  // namespace orvalin::testing
