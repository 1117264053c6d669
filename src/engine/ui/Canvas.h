// The root of a UI tree. Everything below it is laid out in reference units (a portrait
// 1080x1920 design by default) that the canvas scales to the real screen, so one layout
// fits any phone or window.
//
// Scale factor: the log-average of width and height ratios,
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so 0 keeps the reference width across the screen, 1 the reference height, and 0.5 splits
// the difference (a 1920x1080 window with the 1080x1920 default gets scale 1). The factor
// comes from the whole screen even with useSafeArea: the safe area only moves the edges
// that anchors stretch to.
//
// Only the outermost Canvas of a hierarchy acts as a root; a Canvas below another one is
// laid out by its RectTransform like any other rect. Disabling a Canvas hides its tree
// (nothing in it is drawn or hit).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas : public Component {
 public:
  /// Design size in reference units; both components > 0 (else scale 1 is used).
  Vector2 referenceResolution{1080, 1920};
  /// 0 = match width, 1 = match height; values outside 0..1 are clamped.
  float matchWidthOrHeight = 0.5f;
  /// Lay the tree out in Screen::safeArea() instead of the whole screen.
  bool useSafeArea = false;

  /// Pixels per reference unit for the current screen size.
  float scaleFactor() const;
  /// The rect the tree is laid out in: the screen, or its safe area (clipped to the
  /// screen; an empty safe area falls back to the whole screen).
  ScreenRect rootRect() const;
  /// No Canvas on any ancestor.
  bool isRootCanvas() const;

  /// Reports out-of-range designer values once (they fall back as documented above).
  void Awake() override;
  /// Joins the world's UISystem (when there is one) while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("useSafeArea", &Canvas::useSafeArea);
  }
};

}  // namespace engine
