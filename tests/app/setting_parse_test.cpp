#include "app/setting_parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace orvalin {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

struct IntCase {
  const char* text;
  std::int32_t value;
};

TEST(ParseIntSetting, DigitsUpToTheFirstNonDigit) {
  const IntCase cases[] = {
      {"38400", 38400},
      {"  \t12", 12},
      {"+7", 7},
      {"-3", -3},
      {"5760 MHz", 5760},
      {"12.9", 12},
      {"", 0},
      {"x", 0},
      {"-", 0},
      {"+-5", 0},
      {" - 5", 0},
      {"0x1F", 0},
      {"2147483647", kIntMax},
      {"99999999999", kIntMax},
      {"-2147483648", kIntMin},
      {"-99999999999999999999999", kIntMin},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseIntSetting(c.text), c.value) << '"' << c.text << '"';
}

struct RealCase {
  const char* text;
  double value;
};

TEST(ParseRealSetting, DecimalRealUpToTheFirstCharacterThatCannotContinueIt) {
  const RealCase cases[] = {
      {"45.462500", 45.4625},
      {"  -71.0589", -71.0589},
      {"+8", 8.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1e", 1.0},
      {"2.5E-1x", 0.25},
      {"8.5 E", 8.5},
      {"45,4625", 45.0},
      {"", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"abc", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"-infinity", 0.0},
      {"1e999", 0.0},
      {"+-1", 0.0},
      {"0x10", 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseRealSetting(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatRealSetting, SixDecimalsWithAPoint) {
  EXPECT_EQ(FormatRealSetting(45.4625), "45.462500");
  EXPECT_EQ(FormatRealSetting(1296000000.0), "1296000000.000000");
  EXPECT_EQ(FormatRealSetting(45.46251234), "45.462512");
  EXPECT_EQ(FormatRealSetting(-7.25), "-7.250000");
  EXPECT_EQ(FormatRealSetting(0.0), "0.000000");
}

// A desktop with a decimal-comma locale must not change what is read or written.
TEST(SettingParse, LocaleChangesNothing) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
    GTEST_SKIP() << "no de_DE.utf8 locale";
  EXPECT_EQ(FormatRealSetting(45.4625), "45.462500");
  EXPECT_EQ(ParseRealSetting("45.4625"), 45.4625);
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace orvalin
