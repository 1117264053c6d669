// Base of everything the UI draws (Image, Text). A graphic covers its object's rect (see
// UiLayout) and, when it is a raycast target, catches the pointer there: it is what the
// UISystem hits, and it blocks whatever lies below it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/math/Color.h"

namespace engine {

class Graphic : public Component {
 public:
  /// Tint, multiplied with the sprite or glyphs; alpha 0 hides but still catches the pointer.
  Color color = Color::white();
  /// Hit by the pointer (and blocking what is below). Turn off for decorations and labels
  /// that should let taps through.
  bool raycastTarget = true;

  /// The rect it covers, in screen pixels (origin bottom-left), computed now.
  ScreenRect screenRect() const;
  /// Pixels per reference unit of its canvas (1 outside any canvas).
  float canvasScale() const;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace engine
