// What the handlers of the simulated K3's commands share: the reply forms and the readers
// of a command's argument. Each handler takes the state and the argument (the bytes after
// the two-letter name, without ";") and gives the reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "k3sim/k3_command_table.h"
#include "k3sim/k3_reports.h"
#include "k3sim/k3_state.h"

namespace orvalin::k3sim {

using Reply = std::optional<std::string>;
using Handler = Reply (*)(K3State&, std::string_view argument, Effects&);

inline const Reply kRefused = std::nullopt;  // the K3 answers "?;"
inline const Reply kSilent = std::string();  // a set: the K3 says nothing

// The digits of `text` as a number, only when it is exactly `width` ASCII digits.
inline std::optional<std::int64_t> Digits(std::string_view text, std::size_t width) {
  if (text.size() != width || width == 0)
    return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One digit from 0 to `highest`.
inline std::optional<int> Digit(std::string_view text, int highest) {
  const auto digit = Digits(text, 1);
  if (!digit || *digit > highest)
    return std::nullopt;
  return static_cast<int>(*digit);
}

// "$" after a name addresses VFO B / the sub receiver.
inline bool TakeSubPrefix(std::string_view& argument) {
  if (argument.empty() || argument[0] != '$')
    return false;
  argument.remove_prefix(1);
  return true;
}

// A query of one setting and its setter with one digit from 0 to `highest`.
inline Reply DigitSetting(std::string_view name, int& setting, int highest,
                          std::string_view argument) {
  if (argument.empty())
    return NumberReport(name, setting, 1);
  const auto digit = Digit(argument, highest);
  if (!digit)
    return kRefused;
  setting = *digit;
  return kSilent;
}

inline Reply FlagSetting(std::string_view name, bool& setting, std::string_view argument) {
  int value = setting ? 1 : 0;
  Reply reply = DigitSetting(name, value, 1, argument);
  setting = value == 1;
  return reply;
}

}  // namespace orvalin::k3sim
