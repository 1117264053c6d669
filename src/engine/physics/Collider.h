// Base of the collision shapes (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider).
//
// Which body a collider belongs to follows the hierarchy: the nearest enabled Rigidbody on
// its own object or an ancestor (attachedRigidbody()). All solid colliders of one body form
// a single compound body; a collider with no Rigidbody above it is static (it follows its
// transform when code moves it, and never moves by itself). The object's world scale
// (Transform::lossyScale) scales the shape.
//
// Triggers (isTrigger) take part in no collision response. They report OnTriggerEnter to
// both sides when another collider starts overlapping them, and they are found by queries.
// A trigger under a Rigidbody moves with that body.
//
// Filtering comes from the object's layer and the project's collision matrix (LayerMask):
// a layer whose matrix row is empty touches and triggers nothing. Layer changes apply at
// once.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

/// What a collider's shape is, already scaled to world size (engine internal).
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, ConvexHull };
  Kind kind = Kind::None;
  Vector3 halfExtents;        // Box, m
  float radius = 0;           // Sphere and Capsule, m
  float cylinderHeight = 0;   // Capsule: distance between the two cap centres, m
  int axis = 1;               // Capsule: 0 x, 1 y, 2 z (local axes)
  std::vector<Vector3> points;  // ConvexHull, local m
};

class Collider : public Component {
 public:
  ~Collider() override;

  /// Triggers report overlaps and never push anything. Changing it re-registers the
  /// collider (touching pairs count as new).
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  /// Centre of the shape in the object's local space (scaled with the object), m.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  /// The shape's centre in the world, m.
  Vector3 worldCenter() const;

  /// The body this collider is part of (or follows, for triggers); nullptr for static
  /// colliders and while the collider is disabled or inactive.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;
  void OnTransformParentChanged() override;

  /// Internal: the shape at the given world scale. Bad sizes are reported once per build
  /// through Log and replaced by a safe value.
  virtual ColliderShape BuildShape(Vector3 scale) const = 0;

 protected:
  template <class F>
  static void DeclareColliderFields(F& f) {
    f.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
  }
  /// Subclasses call this after a size field changed at run time.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vector3 center_{};
  physics_detail::ColliderRecord* record_ = nullptr;  // owned by the PhysicsWorld while registered
  PhysicsWorld* physics_ = nullptr;  // non-owning: the world's system outlives its objects
};

}  // namespace engine
