/*
 * Scales fontSize to pixels: 40 at scale 1.5 gives 60.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

float Text::pixelFontSize() const { return std::max(1.0f, static_cast<float>(fontSize) * canvasScale()); }

}  // namespace engine
