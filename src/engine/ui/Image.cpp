/*
 * Keeps fill settings usable on reading, since loading can bypass SetFillAmount.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
float ClampFill(float amount) { return std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }
}  // namespace

float Image::fillAmount() const { return ClampFill(fillAmount_); }
void Image::SetFillAmount(float amount) { fillAmount_ = ClampFill(amount); }

int Image::fillOriginIndex() const {
  // Straight fills have two origins, radial ones four: origin 3 stands for Radial90 but reads as 0
  // for Vertical.
  const int count = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical ? 2 : 4;
  return fillOrigin >= 0 && fillOrigin < count ? fillOrigin : 0;
}

}  // namespace engine
