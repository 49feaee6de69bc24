// What the CAT benchmarks share: a report handler that ignores everything, and percentiles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "radio/cat_dispatcher.h"

namespace orvalin::bench {

class NoReports : public FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view, UtcNow) override {}
  void OnFrequencyB(std::string_view, UtcNow) override {}
  void OnMode(std::string_view, UtcNow) override {}
  void OnRefusal(UtcNow) override {}
};

// The value at `fraction` (0..1) of the sorted values; 0 for none.
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace orvalin::bench
