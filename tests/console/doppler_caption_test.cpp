#include "console/doppler_caption.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// What the Doppler figure is, beside it: the band by its name, else its frequency.
TEST(DopplerCaption, NamesTheBandOrTheFrequency) {
  const struct {
    double frequency;
    const char* caption;
  } cases[] = {
      {1296000000.0, "Hz, own echo, 23 cm"},    {432000000.0, "Hz, own echo, 70 cm"},
      {144100000.0, "Hz, own echo, 2 m"},       {2304000000.0, "Hz, own echo, 13 cm"},
      {3400000000.0, "Hz, own echo, 9 cm"},     {5760000000.0, "Hz, own echo, 6 cm"},
      {10368000000.0, "Hz, own echo, 3 cm"},    {24048000000.0, "Hz, own echo, 1.2 cm"},
      {1000000000.0, "Hz, own echo, 1000 MHz"}, {1240000000.0, "Hz, own echo, 23 cm"},
      {50100000.0, "Hz, own echo, 6 m"},        {70200000.0, "Hz, own echo, 4 m"},
      {222100000.0, "Hz, own echo, 1.25 m"},    {47088000000.0, "Hz, own echo, 6 mm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DopplerCaption(DopplerMode::kOwnEcho, "", c.frequency), c.caption) << c.frequency;
}

// Which shift the figure is, per mode and band.
TEST(DopplerCaption, NamesTheModesShiftAndTheBand) {
  const struct {
    const char* name;
    DopplerMode mode;
    const char* dx_grid;
    double frequency;
    const char* caption;
  } cases[] = {
      {"own echo, 3 cm", DopplerMode::kOwnEcho, "FN20", 10368e6, "Hz, own echo, 3 cm"},
      {"DX, 3 cm", DopplerMode::kDx, "FN20", 10368e6, "Hz, DX FN20's signal, 3 cm"},
      {"DX, locator as typed", DopplerMode::kDx, " fn20XR ", 1296e6,
       "Hz, DX FN20xr's signal, 23 cm"},
      {"DX without a locator", DopplerMode::kDx, "", 432e6, "Hz, DX signal, 70 cm"},
      {"DX with no locator in the text", DopplerMode::kDx, "ZZ99", 144.1e6, "Hz, DX signal, 2 m"},
      {"constant on the Moon, 3 cm", DopplerMode::kConstantOnMoon, "", 10368e6,
       "Hz, receive on the Moon's frequency, 3 cm"},
      {"constant on the Moon, off the bands", DopplerMode::kConstantOnMoon, "FN20", 1000e6,
       "Hz, receive on the Moon's frequency, 1000 MHz"},
      {"full Doppler to DX, 3 cm", DopplerMode::kFullToDx, "FN20", 10368e6,
       "Hz, full Doppler to DX FN20, 3 cm"},
      {"full Doppler without a locator", DopplerMode::kFullToDx, "", 1296e6,
       "Hz, full Doppler to DX, 23 cm"},
      {"none", DopplerMode::kNone, "FN20", 1296e6, "Hz, own echo, not followed, 23 cm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DopplerCaption(c.mode, c.dx_grid, c.frequency), c.caption) << c.name;
}

}  // namespace
}  // namespace orvalin
