// The traps the autoplayer would rather shoot than an enemy: a trap still to be woken, in
// view, with a group of live enemies within its reach, as a person shoots the barrel in
// the middle of a crowd instead of the enemies one by one; and a sleeping minigun tower
// while a big boss lives in the level, since only the tower's bullets hurt the boss.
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
class EnemyBigBoss;
class GameLevel;
}  // namespace game

namespace app {

class AutoplayTraps {
 public:
  /// Live enemies within this distance of a trap part, m, count as in its reach.
  static constexpr float kReach = 7;
  /// A trap is worth a shot with at least this many enemies in its reach.
  static constexpr int kGroup = 2;
  /// Seconds of shooting at one trap after which it is given up on: shots that do not
  /// wake it (missing, or blocked on the way) must not hold the run up for good.
  static constexpr float kSecondsPerTrap = 8;

  /// The screen point of the best trap part to shoot (the nearest worthwhile one within
  /// range of the camera), or false when no trap is worth it. Rescans the level's traps
  /// now and then, as traps come and go with the level.
  bool Pick(const game::GameLevel& level, const engine::Camera& camera, float range, engine::Vector2& screen);
  /// A trap part whose activator has not woken yet, a barrel not yet lit, a tower asleep.
  static bool StillToWake(const engine::Component& target);
  /// The level's trap parts, then barrels, then towers, on active objects in tree order. The
  /// enemies' group is not searched: its ragdolls are most of a level's objects and carry
  /// no trap. The pointers are valid until the level changes; keep Refs across frames.
  static std::vector<engine::Component*> ScanTraps(const game::GameLevel& level);

 private:
  void Rescan(const game::GameLevel& level);
  static int EnemiesInReach(const game::GameLevel& level, engine::Vector3 at);
  /// A tower while a boss lives; any other trap with a group of enemies in its reach.
  bool WorthWaking(const game::GameLevel& level, const engine::Component& target, engine::Vector3 at) const;
  bool BossAlive() const;
  /// Whether a tap at screen would hit the target: the aim ray passes through traps and
  /// stops on the ground, enemies or surfaces behind them, and the shot flies from the
  /// muzzle, below the camera, at that point; it must meet the target first on its way.
  static bool ShotMeets(const game::GameLevel& level, const engine::Component& target, engine::Vector2 screen);

  struct Target {
    engine::Ref<engine::Component> trap;
    float secondsAimed = 0;  // game time spent shooting at it
  };
  std::vector<Target> targets_;
  std::vector<engine::Ref<game::EnemyBigBoss>> bosses_;
  engine::ObjectId scannedLevel_;
  int framesSinceScan_ = 0;
};

}  // namespace app
