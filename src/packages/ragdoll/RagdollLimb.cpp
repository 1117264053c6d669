#include "packages/ragdoll/RagdollLimb.h"

#include "packages/ragdoll/RagdollController.h"

namespace packages {

void RagdollLimb::OnCollisionEnter(const engine::Collision& collision) {
  if (RagdollController* c = controller.get()) c->LimbCollision(muscleIndex, collision);
}

}  // namespace packages
