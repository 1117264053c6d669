// The physics of one World: an EngineSystem stepping a Bullet world once per fixed step.
//
// A world gets it on first use: PhysicsWorld::Of(world) adds it (colliders and bodies call
// it when they are enabled). Each fixed step (after FixedUpdate and the fixed-step
// routines) it:
//   1. applies pending changes: bodies whose colliders, settings or layers changed are
//      rebuilt; transforms moved by code (Transform::hasChanged) teleport their bodies;
//   2. advances the simulation by exactly one step of dt (no substeps, no interpolation);
//   3. writes the pose of every moving dynamic body to its transform;
//   4. finds the pairs of colliders that started touching in this step and sends
//      OnTriggerEnter / OnCollisionEnter, in a fixed order (by the order in which the
//      colliders were enabled), to the components of each collider's object and, when it
//      differs, of its body's object. Callbacks may create, move, disable or destroy
//      anything; an object that is destroyed, deactivated or disabled before its turn gets
//      no further events.
// Same scene and same inputs give the same simulation, step for step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct BodyRecord;
}

class PhysicsWorld final : public EngineSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics of world, added to it on first use.
  static PhysicsWorld& Of(World& world);

  void FixedStep(float dt) override;

  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  // Queries: see Physics.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
               QueryTriggers triggers);
  size_t OverlapSphere(Vector3 centre, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                       QueryTriggers triggers);
  void SyncTransforms();

  /// Collision objects in the simulation (bodies, static colliders, triggers), after
  /// pending changes are applied. For tests and tools.
  size_t objectCount();

  // --- internal: called by the physics components ---
  void AddCollider(Collider& c);
  /// Raises the trigger exits it owes first, unless the collider is already being deleted.
  void RemoveCollider(Collider& c, bool raiseExits = true);
  void ColliderShapeChanged(Collider& c);
  void ColliderLayerChanged(Collider& c);
  void ColliderParentChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(Rigidbody& rb);
  void BodyLayerChanged(Rigidbody& rb);
  void BodyParentChanged(Rigidbody& rb);
  /// rb's crowd or push listener changed: what the pair filter reads of it.
  void BodyFilterChanged(Rigidbody& rb);
  /// rb's record in this world (built or not), nullptr when it is not registered here.
  physics_detail::BodyRecord* BodyOf(const Rigidbody& rb) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
