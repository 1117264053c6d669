/*
 * Finds the other side's object through its body first, then its collider; with neither set, both
 * methods return null instead of dereferencing.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
  if (rigidbody) return &rigidbody->gameObject();
  return collider ? &collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* g = gameObject();
  return g ? &g->transform() : nullptr;
}

}  // namespace engine
