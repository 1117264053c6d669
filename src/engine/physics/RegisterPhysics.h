// Registers the physics components (Rigidbody and the colliders) under their data-file
// names. Call once at start-up, before loading data.
#pragma once

namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
