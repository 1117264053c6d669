#include "engine/ui/UiLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiLayout UiLayout::ScreenLayout() {
  return {{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 1.0f, false};
}

UiLayout UiLayout::Step(const GameObject& object, const UiLayout& parent) {
  // A disabled canvas still lays out (it is only hidden), so presence is what counts here.
  if (!parent.inCanvas) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return {canvas->rootRect(), canvas->scaleFactor(), true};
  }
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    return {rt->PlaceIn(parent.rect, parent.scale), parent.scale, parent.inCanvas};
  }
  return parent;
}

UiLayout UiLayout::Of(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  return Step(object, parent ? Of(parent->gameObject()) : ScreenLayout());
}

}  // namespace engine
