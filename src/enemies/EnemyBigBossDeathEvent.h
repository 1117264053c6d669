// Lets a route waypoint wait for the big boss as for an enemy: an EnemyBase beside the
// EnemyBigBoss on the same object that raises OnDeath once, in the first frame it finds
// the boss dead (at once without a boss). List the boss's object in a waypoint's "enemies" and the player holds
// there until the boss dies. The boss stands outside the level's "Enemies" group, so the
// level never registers it and its death is no kill.
#pragma once

#include "common/EnemyBase.h"
#include "engine/core/Object.h"

namespace game {

class EnemyBigBoss;

class EnemyBigBossDeathEvent : public EnemyBase {
 public:
  engine::Ref<EnemyBigBoss> boss;  // on its own object, found at creation
  bool reported = false;           // OnDeath has been raised

  void Awake() override;
  void Update() override;
};

}  // namespace game
