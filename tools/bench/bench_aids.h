// What the benchmarks share: a report handler that ignores everything, a port that keeps
// nothing, and percentiles.
#pragma once

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

#include "fakes/fake_serial_port.h"
#include "radio/cat_dispatcher.h"

namespace orvalin::bench {

class NoReports : public FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view, UtcNow) override {}
  void OnFrequencyB(std::string_view, UtcNow) override {}
  void OnMode(std::string_view, UtcNow) override {}
  void OnRefusal(UtcNow) override {}
};

// Keeps nothing, so a figure is the caller's own cost and memory stays flat.
class NullPort : public testing::FakeSerialPort {
 public:
  bool Write(std::string_view bytes, std::chrono::milliseconds) override {
    benchmark::DoNotOptimize(bytes.data());
    return true;
  }
};

// The value at `fraction` (0..1) of the sorted values; 0 for none.
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace orvalin::bench
