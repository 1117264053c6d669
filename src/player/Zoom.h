// Measures how much the distance between two fingers changed in the last frame (a pinch),
// so that any code can poll it without a reference: Zoom::Distance(). The result is static;
// one Zoom component in the scene keeps it up to date.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Zoom : public engine::Component {
 public:
  /// Pixels the two fingers moved apart (> 0) or together (< 0) in the last frame; 0 without
  /// exactly two fingers and on the first frame with two.
  static float Distance() { return distance; }
  /// Back to no pinch (a fresh run; tests).
  static void ResetStatics() { distance = 0; }

  float previousDistance = 0;  // pixels between the fingers last frame; 0 = no previous frame

  /// From the touches of this frame (what the device runs).
  void UpdateTouch();
  /// From the scroll wheel (desktop runs): frame time x scroll x 10000.
  void UpdateMouse();
  /// The touch variant; on a desktop, while no finger touches, the wheel when it turns.
  void Update() override;

 private:
  static inline float distance = 0;
};

}  // namespace game
