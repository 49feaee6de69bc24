// A check box read as an on/off switch of a setting.
#pragma once

#include <optional>

namespace orvalin {

// Checked is on and unchecked is off. Any other state (indeterminate, or a number the
// framework should never report) says nothing: the setting stays as it was.
std::optional<bool> SwitchFromCheck(int check);

}  // namespace orvalin
