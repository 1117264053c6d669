// The traps the autoplayer would rather shoot than an enemy: a trap still to be woken, in
// view, with a group of live enemies within its reach, as a person shoots the barrel in
// the middle of a crowd instead of the enemies one by one.
#pragma once

#include <vector>

#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace engine {
class Component;
}

namespace game {
class GameLevel;
}  // namespace game

namespace app {

class AutoplayTraps {
 public:
  /// Live enemies within this distance of a trap part, m, count as in its reach.
  static constexpr float kReach = 7;
  /// A trap is worth a shot with at least this many enemies in its reach.
  static constexpr int kGroup = 2;
  /// Taps spent on one trap before it is given up on: shots that cannot reach it must
  /// not hold the run up for good.
  static constexpr int kTapsPerTrap = 30;
  /// The aim ray passes through trap parts and stops on the ground, enemies or paintable
  /// surfaces behind them; the shot leaves the muzzle below the camera and flies at that
  /// point, so it meets the part only when the ray stops close behind it. A part
  /// is aimed at only when the ray stops within this distance beyond it, m.
  static constexpr float kLandsBehind = 1;

  /// The screen point of the best trap part to shoot (the nearest worthwhile one within
  /// range of the camera), or false when no trap is worth it. Rescans the level's traps
  /// now and then, as traps come and go with the level.
  bool Pick(const game::GameLevel& level, const engine::Camera& camera, float range, engine::Vector2& screen);

 private:
  void Rescan(const game::GameLevel& level);
  /// A trap part whose activator has not woken yet, or a barrel not yet lit.
  static bool StillToWake(const engine::Component& target);
  static int EnemiesInReach(const game::GameLevel& level, engine::Vector3 at);
  /// Whether a shot aimed from the eye through the target's point p meets it: for a trap
  /// part, when the aim ray stops within kLandsBehind beyond p.
  static bool ShotMeets(const engine::Component& target, engine::Vector3 eye, engine::Vector3 p);

  struct Target {
    engine::Ref<engine::Component> trap;
    int taps = 0;
  };
  std::vector<Target> targets_;
  engine::ObjectId scannedLevel_;
  int framesSinceScan_ = 0;
};

}  // namespace app
