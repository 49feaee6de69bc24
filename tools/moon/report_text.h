// Number formatting shared by the tool's reports.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>

namespace orvalin::moon_tool {

// printf-style formatting of one report cell or line.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The shortest text that reads back as the same double.
inline std::string Shortest(double v) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace orvalin::moon_tool
