// A simulated body. Its shape is every enabled collider on its object and on descendants
// down to the next Rigidbody (one compound body); with no collider it still falls but
// touches nothing.
//
// Dynamic bodies move under gravity, forces and contacts, and write their pose to their
// transform after each physics step (0.02 s). Kinematic bodies are moved by code only:
// they push dynamic bodies but ignore forces, gravity and contacts. Moving the transform
// from code teleports either kind (a dynamic body keeps its velocity).
//
// The centre of mass is the volume-weighted centre of the colliders (the object's origin
// when there are none), fixed when the body's colliders change. Rotation locks act on the
// world axes.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
}

/// How AddForce treats its vector (m = mass, dt = the physics step, 0.02 s):
///   Force          N, spread over the next step: velocity += v / m × dt
///   Acceleration   m/s², over the next step, whatever the mass: velocity += v × dt
///   Impulse        N·s, at once: velocity += v / m
///   VelocityChange m/s, at once, whatever the mass: velocity += v
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };
std::span<const EnumEntry<ForceMode>> EnumValueNames(ForceMode);

class Rigidbody;

/// See Rigidbody::SetPushListener.
class KinematicPushListener {
 public:
  virtual void OnPushedWhileKinematic(Rigidbody& body) = 0;

 protected:
  ~KinematicPushListener() = default;
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // --- settings (designer fields) ---
  /// kg, > 0 (default 1). Smaller values are raised to 0.0001 with an error in the log.
  float mass() const { return mass_; }
  void SetMass(float kg);
  /// Linear drag, 1/s, ≥ 0: each step velocity *= 1 / (1 + drag × dt). Default 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// The same for the angular velocity. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  /// Becoming kinematic stops the body (its velocities read zero).
  void SetKinematic(bool kinematic);
  bool freezeRotationX() const { return freezeRotationX_; }
  bool freezeRotationY() const { return freezeRotationY_; }
  bool freezeRotationZ() const { return freezeRotationZ_; }
  /// Locks rotation about the world x, y and z axes.
  void SetFreezeRotation(bool x, bool y, bool z);
  void SetFreezeRotation(bool all) { SetFreezeRotation(all, all, all); }

  // --- state ---
  /// World velocity of the centre of mass, m/s. Zero for kinematic bodies. Setting it on a
  /// kinematic body does nothing. Kept while the body is disabled.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  /// World angular velocity, rad/s.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  /// World position of the centre of mass, m.
  Vector3 worldCenterOfMass() const;
  /// Centre of mass in the object's frame (unscaled), m.
  Vector3 centerOfMass() const;
  /// Resting bodies fall asleep (slower than about 0.8 m/s and 1 rad/s for 2 s, with
  /// whatever touches them or is joined to them); forces, velocity changes and teleports
  /// wake a sleeping body, WakeUp also restarts an awake one's sleep clock. Kinematic
  /// bodies sleep only when told to (Sleep).
  bool IsSleeping() const;
  void WakeUp();
  /// Puts the body to sleep now. A dynamic body sleeps until something wakes it. A kinematic
  /// body sleeps until WakeUp or until it becomes dynamic: code may still move it (its
  /// broadphase box follows), but Bullet skips it in its per-step work and its moves wake
  /// no sleeping body around it. For stand-ins moved along a smooth path every step (a
  /// dormant ragdoll limb following its animation).
  void Sleep();

  /// Bodies of two different non-zero crowds never touch each other; 0 (the default) touches
  /// whatever its layers allow. For characters packed in a crowd, whose limbs would only
  /// jostle: each standing character's limbs share one crowd id, and a character that falls
  /// goes back to 0. Parting takes effect in the next physics step, also for pairs already
  /// touching; pairs kept apart meet again once the body next moves out of its broadphase
  /// box (a few cm: a falling body does at once).
  uint32_t crowd() const { return crowd_; }
  void SetCrowd(uint32_t crowd);

  /// The component told when a push (AddForce, AddExplosionForce, SetVelocity,
  /// SetAngularVelocity) reaches this body while it is kinematic, before the push would be
  /// dropped; it may make the body dynamic (SetKinematic(false)), and the push then lands.
  /// One listener; a destroyed one is not called. null: none. A kinematic body with a
  /// listener also meets kinematic bodies without one (not static colliders), so that a
  /// moving one running into it raises OnCollisionEnter, as a dynamic body would.
  template <class T>
    requires std::derived_from<T, Component> && std::derived_from<T, KinematicPushListener>
  void SetPushListener(T* listener) {
    pushListener_ = listener;
    PushListenerChanged();
  }
  bool hasPushListener() const { return pushListener_.get() != nullptr; }

  // --- forces (ignored by kinematic, disabled and inactive bodies) ---
  /// Pushes the centre of mass (no torque). See ForceMode for the units.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// The explosion push: a push along the direction from centre to the centre of mass,
  /// of size force × (1 − d / radius) where d is that distance, none at d ≥ radius (or
  /// radius ≤ 0), straight up at d = 0, with no upward bias. With the default mode it is
  /// a force over one physics step: velocity += dir × force × (1 − d/radius) / m × dt.
  void AddExplosionForce(float force, Vector3 centre, float radius, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;
  void OnTransformParentChanged() override;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_);
  }

 private:
  friend class PhysicsWorld;
  /// The live body, built if a change is pending; nullptr while not registered.
  physics_detail::BodyRecord* Built() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotationX_ = false;
  bool freezeRotationY_ = false;
  bool freezeRotationZ_ = false;
  void PushListenerChanged();
  bool kinematicAsleep_ = false;  // Sleep() on a kinematic body, kept across rebuilds
  uint32_t crowd_ = 0;
  Ref<Component> pushListener_;

  /// Tells pushedWhileKinematic's listeners of a push while kinematic; true when the body is
  /// dynamic afterwards (the push may land).
  bool AcceptsPush();

  // Velocities while no body exists (disabled, inactive), applied when it is built.
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  physics_detail::BodyRecord* body_ = nullptr;  // owned by the PhysicsWorld while registered
  PhysicsWorld* physics_ = nullptr;  // non-owning: the world's system outlives its objects
};

}  // namespace engine
