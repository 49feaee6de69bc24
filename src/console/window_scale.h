// The sizes the main window is drawn at, in per cent of its template, and which of them
// the screen it is on has room for. Another monitor, or a smaller resolution since the
// size was stored, may leave room for fewer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls.h"

namespace orvalin {

// The sizes Setup offers, smallest first.
inline constexpr std::int32_t kWindowScales[] = {100, 125, 150, 175, 200, 250, 300};

// The sizes at which `window` fits whole on its screen's free area; the smallest always,
// as there is nothing smaller; every size when the screen is not known.
std::vector<std::int32_t> OfferedWindowScales(const Controls& window);

// The size to draw `window` at for the stored one: the stored size (taken into 100..300)
// when it fits, else the largest offered size below it.
std::int32_t FittingWindowScale(std::int32_t stored, const Controls& window);

}  // namespace orvalin
