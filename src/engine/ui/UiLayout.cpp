#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// x and y of the object's local scale, about the rect's pivot. The smaller factor scales
// the units below, so what a scaled-down rect holds still fits inside it.
UiLayout ScaledAboutPivot(const UiLayout& placed, Vector2 pivot, Vector3 localScale) {
  const float sx = std::abs(localScale.x), sy = std::abs(localScale.y);
  if (sx == 1 && sy == 1) return placed;
  UiLayout out = placed;
  const float px = placed.rect.x + pivot.x * placed.rect.width, py = placed.rect.y + pivot.y * placed.rect.height;
  out.rect.width = placed.rect.width * sx;
  out.rect.height = placed.rect.height * sy;
  out.rect.x = px - pivot.x * out.rect.width;
  out.rect.y = py - pivot.y * out.rect.height;
  out.scale = placed.scale * std::min(sx, sy);
  return out;
}

}  // namespace

UiLayout UiLayout::ScreenLayout() {
  return {{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 1.0f, false};
}

UiLayout UiLayout::Step(const GameObject& object, const UiLayout& parent) {
  // A disabled canvas still lays out (it is only hidden), so presence is what counts here.
  if (!parent.inCanvas) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return {canvas->rootRect(), canvas->scaleFactor(), true};
  }
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    const UiLayout placed{rt->PlaceIn(parent.rect, parent.scale), parent.scale, parent.inCanvas};
    return ScaledAboutPivot(placed, rt->pivot, object.transform().localScale());
  }
  return parent;
}

UiLayout UiLayout::Of(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  return Step(object, parent ? Of(parent->gameObject()) : ScreenLayout());
}

}  // namespace engine
