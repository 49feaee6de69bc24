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
  };
  for (const auto& c : cases)
    EXPECT_EQ(DopplerCaption(c.frequency), c.caption) << c.frequency;
}

}  // namespace
}  // namespace orvalin
