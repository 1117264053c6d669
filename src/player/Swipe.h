// Follows a one-finger swipe (its sampled points, its phase and how long the finger moved)
// so that any code can poll it without a reference: Swipe::Vector(), Swipe::IsVertical().
// The state is static and shared by every Swipe component; one component in the scene
// keeps it up to date, and with none the queries read as "no gesture".
//
// Points are screen pixels, origin bottom-left (as engine::Input). A swipe runs Nothing ->
// Began -> Moved (repeated) -> Ended and back to Nothing on the first frame without exactly
// one finger; an ended swipe's points stay readable until then. A second finger clears the
// swipe at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace game {

enum class SwipePhase : int32_t { Nothing = 0, Began = 1, Moved = 2, Ended = 3 };

class Swipe : public engine::Component {
 public:
  // --- queries (any time, any code) ---
  static ::game::SwipePhase SwipePhase() { return swipePhase; }
  /// A copy of the sampled positions, oldest first.
  static std::vector<engine::Vector2> Points() { return points; }
  /// Seconds (scaled) the finger spent moving during the current gesture.
  static float Time() { return time; }
  /// Pixels from the first point to the last; 0 with fewer than 2 points.
  static float Distance();
  /// Pixels between the last two points; 0 with fewer than 2 points.
  static float DistanceLastFrame();
  /// Last point - first point; zero with fewer than 2 points.
  static engine::Vector2 Vector();
  /// Last point - the point before it; zero with fewer than 2 points.
  static engine::Vector2 VectorLastFrame();
  /// |dy| > |dx| of Vector(); false with fewer than 2 points.
  static bool IsVertical();
  /// |dx| >= |dy| of Vector() (a perfect diagonal is horizontal); false with fewer than 2 points.
  static bool IsHorizontal();

  /// Back to no gesture (a fresh run; tests).
  static void ResetStatics();

  // --- the two ways of feeding it ---
  /// From the touches of this frame (what the device runs).
  void UpdateTouch();
  /// From mouse button 0 (desktop runs).
  void UpdateMouse();
  /// The touch variant; on a desktop, while no finger touches, the mouse variant once the
  /// mouse button is in play, so a mouse drag is a swipe too.
  void Update() override;

 private:
  static void Begin(engine::Vector2 position);
  static void Clear();

  static inline ::game::SwipePhase swipePhase = ::game::SwipePhase::Nothing;
  static inline std::vector<engine::Vector2> points;
  static inline float time = 0;
};

}  // namespace game
