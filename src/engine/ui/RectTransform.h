// An anchored rect for UI layout, in the manner of common component engines.
//
// The anchors are fractions (0..1) of the parent rect. Equal anchors pin a point of the
// parent (a corner, the centre) and sizeDelta is then the rect's size; separate anchors
// stretch the rect with the parent and sizeDelta is added to the stretched size (0 keeps
// it, -40 insets by 20 on each side). anchoredPosition moves the pivot away from the
// anchor point (the anchors' rect interpolated at pivot). anchoredPosition and sizeDelta
// are in reference units, multiplied by the canvas scale factor; anchors and pivot are
// unitless. Examples (with a canvas scale s):
//   centre 200x100:   anchors (0.5, 0.5), pivot (0.5, 0.5), size (200, 100)
//   full screen:      anchorMin (0, 0), anchorMax (1, 1), sizeDelta (0, 0)
//   top-right badge:  anchors (1, 1), pivot (1, 1), anchoredPosition (-20, -20)
//   bottom bar:       anchorMin (0, 0), anchorMax (1, 0), pivot (0.5, 0), sizeDelta (0, 150)
// A size that comes out negative is clipped to 0 (at the pivot). The object's Transform
// local scale then scales the placed rect about its pivot (UiLayout).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};  // reference units
  Vector2 sizeDelta{100, 100};     // reference units

  /// The rect in screen pixels (origin bottom-left), computed now from the hierarchy.
  ScreenRect screenRect() const;
  /// This rect placed in parent (pixels) with the canvas scale (pixels per reference unit).
  ScreenRect PlaceIn(const ScreenRect& parent, float scale) const;

  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Fills the parent, inset by the given margins in reference units.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }
};

}  // namespace engine
