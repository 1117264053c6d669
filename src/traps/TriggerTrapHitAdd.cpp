/*
 * Adds a TrapHit to each target that is set, then destroys the trigger component itself, not its
 * object.
 */
#include "traps/TriggerTrapHitAdd.h"

#include "engine/core/World.h"
#include "traps/TrapContacts.h"

namespace game {

void TriggerTrapHitAdd::Fire() {
  for (const auto& target : targets)
    if (engine::GameObject* o = target.get()) o->AddComponent<TrapHit>()->SetParams(timeTillDeath, pushVector, pushForce);
  engine::Destroy(this);
}

}  // namespace game
