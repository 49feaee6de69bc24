#include "console/doppler_caption.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "moon/maidenhead.h"
#include "radio/amateur_bands.h"

namespace orvalin {

namespace {

// What the figure is in each mode; "{dx}" stands for the DX station's locator. A mode
// without a row is captioned with its unit and band alone.
struct CaptionRow {
  DopplerMode mode;
  std::string_view what;
  std::string_view without_dx;  // when the mode needs a DX locator and Setup has none
};
constexpr CaptionRow kCaptions[] = {
    {DopplerMode::kOwnEcho, "own echo", "own echo"},
    {DopplerMode::kDx, "DX {dx}'s signal", "DX signal"},
    {DopplerMode::kConstantOnMoon, "receive on the Moon's frequency",
     "receive on the Moon's frequency"},
    {DopplerMode::kFullToDx, "full Doppler to DX {dx}", "full Doppler to DX"},
    // None follows nothing: the figure is the own echo's, for the eye only.
    {DopplerMode::kNone, "own echo, not followed", "own echo, not followed"},
};

// As operators write a locator: field upper-case, subsquare lower-case ("FN20xr").
std::string Written(std::string_view grid) {
  std::string out;
  for (const char c : grid) {
    if (c == ' ')
      continue;
    const auto u = static_cast<unsigned char>(c);
    out += static_cast<char>(out.size() < 2 ? std::toupper(u) : std::tolower(u));
  }
  return out;
}

std::string BandText(double frequency) {
  if (const AmateurBand* band = BandOf(frequency))
    return std::string(band->name);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MHz", std::round(frequency / 1e6));
  return text;
}

}  // namespace

std::string DopplerCaption(DopplerMode mode, std::string_view dx_grid, double frequency) {
  std::string what;
  for (const CaptionRow& row : kCaptions) {
    if (row.mode != mode)
      continue;
    const bool has_dx = LocatorCentre(dx_grid).has_value();
    what = std::string(has_dx ? row.what : row.without_dx);
    if (const auto at = what.find("{dx}"); at != std::string::npos)
      what.replace(at, 4, Written(dx_grid));
    what += ", ";
  }
  return "Hz, " + what + BandText(frequency);
}

}  // namespace orvalin
