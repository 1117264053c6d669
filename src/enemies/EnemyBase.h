// The base of every enemy: what lists of enemies (waypoints, the level) hold and listen to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GameEvents.h"

namespace game {

class GameLevel;

class EnemyBase : public engine::Component {
 public:
  /// Raised with this enemy when it dies.
  EnemyEvent OnDeath;
  /// The level that registered this enemy (set by the level at its first frame).
  engine::Ref<GameLevel> gameLevel;
};

}  // namespace game
