// Registers the ragdoll components (RagdollController, RagdollLimb) under their data-file
// names. Call once at start-up, after RegisterPhysicsComponents.
#pragma once

namespace packages {

void RegisterRagdollComponents();

}  // namespace packages
