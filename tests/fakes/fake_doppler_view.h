// A Doppler view that keeps the last figure shown, for the Doppler tick's tests. It keeps
// no history, so a long run's memory stays flat.
#pragma once

#include <string>
#include <string_view>

#include "views/doppler_view.h"

namespace orvalin::testing {

class FakeDopplerView : public DopplerView {
 public:
  void ShowDoppler(std::string_view shown) override {
    figure.assign(shown);
    ++figures;
  }

  void ShowPointing(const Pointing& shown) override { pointing = shown; }

  std::string figure;  // empty before the first
  Pointing pointing;
  int figures = 0;
};

}  // namespace orvalin::testing
