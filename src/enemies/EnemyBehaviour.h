// The game's behaviour on an enemy's active ragdoll. It adds no reaction of its own: under
// it the ragdoll simply follows its animation with the weights EnemyRagdoll writes. Limb
// contacts are passed on to whoever listens to OnMuscleCollision (nobody, so far).
#pragma once

#include "engine/core/Event.h"
#include "packages/ragdoll/RagdollBehaviour.h"

namespace game {

using MuscleCollisionEvent = engine::Event<const packages::MuscleCollision&>;

class EnemyBehaviour : public packages::RagdollBehaviour {
 public:
  /// Raised with each new limb contact; the record is valid during the call only.
  MuscleCollisionEvent OnMuscleCollisionEvent;

  void OnReactivate() override;
  void OnMuscleCollision(const packages::MuscleCollision& collision) override;
};

}  // namespace game
