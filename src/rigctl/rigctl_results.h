// The small pieces the server's files share to build answers and K3 settings. Pure.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rigctl/rigctl_reply.h"

namespace orvalin::rigctl_results {

inline RigctlResult Fail(int code) {
  return RigctlResult{code, {}, false};
}

inline RigctlResult Values(std::vector<std::string> values) {
  return RigctlResult{rigctl_error::kOk, std::move(values), false};
}

// "MD3;", "BW$0050;", "KS025;": a prefix and the value in `digits` digits.
inline std::string Setting(std::string_view prefix, int value, int digits) {
  std::string number = std::to_string(value);
  if (number.size() < static_cast<std::size_t>(digits))
    number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
  return std::string(prefix) + number + ";";
}

}  // namespace orvalin::rigctl_results
