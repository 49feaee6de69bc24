#include "console/check_switch.h"

#include <gtest/gtest.h>

#include "platform/controls.h"

namespace orvalin {
namespace {

TEST(SwitchFromCheck, OnlyCheckedAndUncheckedTurnTheSwitch) {
  const struct {
    int check;
    std::optional<bool> on;
  } cases[] = {
      {kChecked, true},   {kUnchecked, false}, {kIndeterminate, std::nullopt},
      {-1, std::nullopt}, {3, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SwitchFromCheck(c.check), c.on) << c.check;
}

}  // namespace
}  // namespace orvalin
