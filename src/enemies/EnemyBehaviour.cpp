#include "enemies/EnemyBehaviour.h"

namespace game {

// Standing up again is driven by EnemyRagdoll's weight ramp, not by this hook.
void EnemyBehaviour::OnReactivate() {}

void EnemyBehaviour::OnMuscleCollision(const packages::MuscleCollision& collision) {
  if (OnMuscleCollisionEvent.listenerCount() > 0) OnMuscleCollisionEvent.Invoke(collision);
}

}  // namespace game
