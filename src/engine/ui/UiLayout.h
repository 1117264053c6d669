// Where a UI object sits on the screen: its rect in screen pixels (origin bottom-left, y
// up) and the scale from reference units to pixels of its canvas.
//
// The rules, applied from the root of the hierarchy down to the object:
//   - outside any canvas: the whole screen, scale 1 (such objects are never drawn or hit);
//   - an object with the outermost Canvas on its path: the canvas's root rect (the screen,
//     or its safe area) and the canvas's scale factor; its own RectTransform is ignored;
//   - an object with a RectTransform (nested canvases included): that rect placed in the
//     rect above it, then scaled about its pivot by the x and y of the Transform's local
//     scale (sign ignored; what animations pop and shrink); the scale per reference unit
//     below it is multiplied by the smaller of the two;
//   - any other object: the rect above it, unchanged (plain grouping objects).
// The rest of the Transform's pose (position, rotation, z scale) plays no part in UI layout.
//
// Computed on every query, from the current field values and screen size: nothing to mark
// dirty, always in step with aspect-ratio or safe-area changes. Cost: one step per ancestor.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace engine {

struct UiLayout {
  ScreenRect rect;    // pixels
  float scale = 1;    // pixels per reference unit
  bool inCanvas = false;

  static UiLayout Of(const GameObject& object);
  /// The layout of the screen outside any canvas.
  static UiLayout ScreenLayout();
  /// One step of the rules above: object's layout given its parent's.
  static UiLayout Step(const GameObject& object, const UiLayout& parent);
};

}  // namespace engine
