#include "console/check_switch.h"

#include "platform/controls.h"

namespace orvalin {

std::optional<bool> SwitchFromCheck(int check) {
  switch (check) {
    case kChecked:
      return true;
    case kUnchecked:
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace orvalin
