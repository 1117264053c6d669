// A second placement for a UI rect when the screen is wider than tall: the object's
// RectTransform keeps its portrait placement as written, and while the screen is in
// landscape this component's values stand in for it (anchors, pivot, position and size,
// as in RectTransform). It switches in the first frame and whenever the orientation turns.
//
//   {"type": "LandscapeLayout", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
//    "anchoredPosition": [-60, 60], "sizeDelta": [560, 150]}
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

class LandscapeLayout : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("anchorMin", &LandscapeLayout::anchorMin)
        .Field("anchorMax", &LandscapeLayout::anchorMax)
        .Field("pivot", &LandscapeLayout::pivot)
        .Field("anchoredPosition", &LandscapeLayout::anchoredPosition)
        .Field("sizeDelta", &LandscapeLayout::sizeDelta);
  }

  /// Puts the placement for the current screen's orientation on the RectTransform.
  void Apply();

  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  struct Placement {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  static Placement Read(const RectTransform& rect);
  static void Write(const Placement& p, RectTransform& rect);

  bool portraitKept_ = false;
  bool landscape_ = false;
  Placement portrait_{};
};

}  // namespace engine
