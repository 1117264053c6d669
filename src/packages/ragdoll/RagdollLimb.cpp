#include "packages/ragdoll/RagdollLimb.h"

#include "packages/ragdoll/RagdollController.h"

namespace packages {

void RagdollLimb::OnCollisionEnter(const engine::Collision& collision) {
  if (RagdollController* c = controller.get()) c->LimbCollision(muscleIndex, collision);
}

void RagdollLimb::OnPushedWhileKinematic(engine::Rigidbody&) {
  // Only a dormant or settled ragdoll's limbs are kinematic; waking makes them take the push.
  if (RagdollController* c = controller.get(); c && (c->isDormant() || c->isSettled())) c->LimbPushed();
}

}  // namespace packages
