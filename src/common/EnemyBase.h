// The base of every enemy: what lists of enemies (waypoints, the level) hold and listen to.
#pragma once

#include "common/GameEvents.h"
#include "common/GameLevelBase.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class EnemyBase : public engine::Component {
 public:
  /// Raised with this enemy when it dies.
  EnemyEvent OnDeath;
  /// The level that registered this enemy (set by the level at its first frame).
  engine::Ref<GameLevelBase> gameLevel;
};

}  // namespace game
