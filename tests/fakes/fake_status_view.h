// The status line as a map of parts, each with the texts it was given in order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "views/status_view.h"

namespace orvalin::testing {

class FakeStatusView : public StatusView {
 public:
  void SetStatus(std::string_view part, std::string_view text) override {
    parts[std::string(part)].emplace_back(text);
  }
  // The part's latest text; empty when it never had one.
  std::string Latest(std::string_view part) const {
    const auto it = parts.find(std::string(part));
    return it == parts.end() || it->second.empty() ? std::string() : it->second.back();
  }

  std::map<std::string, std::vector<std::string>> parts;
};

}  // namespace orvalin::testing
