// A Drawing (platform/drawing.h) as an SVG 1.1 document, written as text.
#pragma once

#include <string>

#include "platform/drawing.h"

namespace orvalin::moon_tool {

// A whole, standalone document; texts escaped for XML.
std::string SvgOf(const Drawing& drawing);

}  // namespace orvalin::moon_tool
