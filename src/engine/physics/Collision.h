// What OnCollisionEnter receives: the other side of a new contact, seen from the receiver.
//
// Raw pointers here are valid for the duration of the callback only (hold Ref<> to keep
// them). Contact points are taken from the physics step that made the contact.
#pragma once

#include <cassert>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;             // world, m: midway between the two surfaces
  Vector3 normal;            // unit, world: from the other collider towards this one
  float separation = 0;      // m, negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the body it belongs to; nullptr for a static collider
  Collider* thisCollider = nullptr;  // the receiver's collider in this contact
  /// Velocity of the other body minus the receiver's, m/s, both taken just before the step
  /// that made the contact (static colliders count as still). A ball falling at 5 m/s onto
  /// the floor gets (0, 5, 0); the floor gets (0, −5, 0).
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  /// The other body's object, or the other collider's object when it has no body.
  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const {
    assert(index >= 0 && index < contactCount());
    return contacts[static_cast<size_t>(index)];
  }
};

}  // namespace engine
