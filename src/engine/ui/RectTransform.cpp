/*
 * Turns anchors, pivot and offsets into a pixel rect, one axis at a time.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/UiLayout.h"

namespace engine {

ScreenRect RectTransform::screenRect() const { return UiLayout::Of(gameObject()).rect; }

ScreenRect RectTransform::PlaceIn(const ScreenRect& parent, float scale) const {
  auto axis = [&](float origin, float length, float aMin, float aMax, float pv, float pos, float delta, float& outStart,
                  float& outSize) {
    // Parent 0 to 1080, anchors 0 and 1, pivot 0.5, delta -40 and scale 2 give size 1000, starting
    // at 540 - 500 = 40.
    float size = (aMax - aMin) * length + delta * scale;
    const float anchorPoint = origin + (aMin + (aMax - aMin) * pv) * length;
    const float pivotPoint = anchorPoint + pos * scale;
    // Clipped before the start is computed, so an empty rect sits on its pivot point.
    if (!(size > 0)) size = 0;
    outStart = pivotPoint - pv * size;
    outSize = size;
  };
  ScreenRect r;
  axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, anchoredPosition.x, sizeDelta.x, r.x, r.width);
  axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, anchoredPosition.y, sizeDelta.y, r.y, r.height);
  return r;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  // Margins 10 left and 30 right shift the centre by -10.
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace engine
