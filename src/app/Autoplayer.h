// Plays the game the way a person would, through the pointer: taps the start screen,
// shoots by tapping on an enemy attacking the hero, else on a trap worth waking
// (AutoplayTraps; a minigun tower while a boss lives), else on the nearest live enemy's
// body while the level is played (never on the boss: only the tower's bullets hurt it), and
// with nothing to shoot in view taps the ground ahead now and then to paint it; on the win
// or lose screen it taps next. In idle mode it never shoots (the enemies win).
#pragma once

#include <optional>

#include "app/AutoplayTraps.h"
#include "app/LevelReport.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"

namespace engine {
class Button;
class Camera;
}

namespace game {
class GameLevel;
}

namespace app {

class Autoplayer {
 public:
  /// levelsToPlay < 0: no limit. shoot false: the idle mode.
  Autoplayer(engine::World& world, const LevelReport& report, int levelsToPlay, bool shoot = true);

  /// Call before every frame: queues the taps the frame needs.
  void BeforeFrame();
  /// The requested number of levels is played and the last next tap has played.
  bool done() const { return done_; }

 private:
  bool TapButtonOf(bool winScreen);
  /// Taps the middle of button's rect; false (no tap) without a button or rect.
  bool TapCentreOf(const engine::Button* button);
  /// Queues a tap on an enemy attacking the hero, else on a trap worth waking, else on an
  /// enemy; false when there is none of them.
  bool ShootTrapOrNearestEnemy(const game::GameLevel& level);
  /// Where on screen to shoot the nearest live enemy in view, and the nearest one attacking
  /// the hero; empty when there is none.
  struct EnemyTargets {
    std::optional<engine::Vector2> any, attacking;
  };
  static EnemyTargets NearestEnemies(const game::GameLevel& level, const engine::Camera& camera);
  /// Now and then, a tap on the ground ahead: paint where no enemy is to be shot.
  void PaintTheWayAhead();

  engine::World& world_;
  const LevelReport& report_;
  int levelsToPlay_;
  bool shoot_;
  int framesOnEndScreen_ = 0;
  bool tappedStart_ = false;
  bool tappedNext_ = false;
  bool finishing_ = false;  // the last next tap is queued
  bool done_ = false;
  int framesSincePaintTap_ = 0;
  float paintPhase_ = 0;  // in [0, 1): where the next paint tap goes
  AutoplayTraps traps_;
  engine::ObjectId startedLevel_;  // ids, not addresses: a new level may reuse the old one's memory
};

}  // namespace app
