// How a level paces its action, as the person playing sees it: when the first target comes
// into view and the longest stretch with none in view. A target is a live enemy or a trap
// still to wake (a trap part, an unlit barrel, a sleeping tower), on the main camera's
// screen within the range the autoplayer shoots at. Measured in real seconds from the
// level's first frame until it is won or lost.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {
class GameLevel;
}

namespace app {

class LevelPacing {
 public:
  /// Targets farther than this from the camera do not count (m): as far as autoplay shoots.
  static constexpr float kRange = 40;

  /// Starts measuring a new level.
  void Begin(const game::GameLevel& level, double time);
  /// Call every frame while the level runs.
  void AfterFrame(const game::GameLevel& level, double time);

  /// Seconds from the level's start until the first target was in view; the whole run so
  /// far when none has been.
  double firstTargetSeconds() const;
  /// The longest stretch without a target in view, seconds (the start counts as one).
  double quietestSeconds() const;

 private:
  bool TargetInView(const game::GameLevel& level, const engine::Camera& camera);
  void RescanTraps(const game::GameLevel& level);

  double start_ = 0, now_ = 0, lastSeen_ = 0, longest_ = 0;
  double firstSeen_ = -1;
  int framesSinceScan_ = 0;
  std::vector<engine::Ref<engine::Component>> traps_;
};

}  // namespace app
