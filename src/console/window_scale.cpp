#include "console/window_scale.h"

#include <algorithm>

namespace orvalin {
namespace {

bool Fits(const Controls& window, std::int32_t percent) {
  const PixelSize room = window.ScreenRoom();
  if (room.width <= 0 || room.height <= 0)
    return true;
  const PixelSize size = window.WindowSizeAt(percent);
  return size.width <= room.width && size.height <= room.height;
}

}  // namespace

std::vector<std::int32_t> OfferedWindowScales(const Controls& window) {
  std::vector<std::int32_t> offered;
  for (const std::int32_t percent : kWindowScales) {
    if (offered.empty() || Fits(window, percent))
      offered.push_back(percent);
  }
  return offered;
}

std::int32_t FittingWindowScale(std::int32_t stored, const Controls& window) {
  const std::int32_t wanted = std::clamp(stored, kWindowScales[0], std::end(kWindowScales)[-1]);
  if (Fits(window, wanted))
    return wanted;
  std::int32_t fitting = kWindowScales[0];
  for (const std::int32_t percent : OfferedWindowScales(window)) {
    if (percent < wanted)
      fitting = percent;
  }
  return fitting;
}

}  // namespace orvalin
