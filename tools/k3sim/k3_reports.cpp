#include "k3sim/k3_reports.h"

#include <cstdio>

#include "k3sim/k3_facts.h"

namespace orvalin::k3sim {

std::string NumberReport(std::string_view name, std::int64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld;", digits, static_cast<long long>(value));
  return std::string(name) + text;
}

std::string VfoAReport(const K3State& state) {
  return NumberReport("FA", state.vfo_a_hz, 11);
}

std::string VfoBReport(const K3State& state) {
  return NumberReport("FB", state.vfo_b_hz, 11);
}

std::string InfoReport(const K3State& s, bool band_change) {
  const bool on_b = s.rev_held || (s.transmitting && s.split);
  const long long hz = on_b ? s.vfo_b_hz : s.vfo_a_hz;
  const int mode = on_b ? s.mode_b : s.mode_a;
  const int receive_vfo = s.rev_held ? 1 : s.receive_vfo;
  const int band_flag = band_change && s.k2_mode >= kExtendedK2Mode ? 1 : 0;
  const int data_sub_mode = s.k3_mode >= 1 ? s.data_sub_mode : 0;
  const int offset = s.rit_offset_hz;
  char text[64];
  std::snprintf(text, sizeof text, "IF%011lld     %c%04d%d%d 00%d%d%d%d%d%d%d1 ;", hz,
                offset < 0 ? '-' : '+', offset < 0 ? -offset : offset, s.rit ? 1 : 0, s.xit ? 1 : 0,
                s.transmitting ? 1 : 0, mode, receive_vfo, 0, s.split ? 1 : 0, band_flag,
                data_sub_mode);
  return text;
}

}  // namespace orvalin::k3sim
