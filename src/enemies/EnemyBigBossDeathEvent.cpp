#include "enemies/EnemyBigBossDeathEvent.h"

#include "enemies/EnemyBigBoss.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void EnemyBigBossDeathEvent::Awake() {
  boss = GetComponent<EnemyBigBoss>();
  if (!boss)
    engine::Log::Warning(engine::LogCategory::Game, "EnemyBigBossDeathEvent \"", gameObject().name,
                         "\" has no EnemyBigBoss on its object: waypoints waiting for it go on at once");
}

void EnemyBigBossDeathEvent::Update() {
  // Without a boss there is nothing to wait for: it must not hold the route for good.
  const EnemyBigBoss* b = boss.get();
  if (reported || (b && !b->IsDead())) return;
  reported = true;
  OnDeath.Invoke(this);
}

}  // namespace game
