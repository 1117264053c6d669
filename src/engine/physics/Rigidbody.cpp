/*
 * Lets game code configure, read and push one body, whether or not the simulation currently holds
 * it. Settings live in the component's own fields; most setters store the value, then tell the
 * PhysicsWorld if the body is registered. State calls go through Built(), which has pending
 * changes applied first and yields null when there is no body; velocities then use the stored
 * fields. Pushes ask AcceptsPush() before Built(), because a listener may turn the body dynamic
 * there and the push must meet the result.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

// A push wakes a sleeping body, but leaves an awake one's sleep clock alone: Bullet lets a
// body sleep once it has moved slower than its thresholds for 2 s, and a steady small push
// (a limp ragdoll's faint pin) must not keep a body at rest awake for ever.
void WakeIfAsleep(btRigidBody& body) {
  if (!body.isActive()) body.activate(true);
}

}  // namespace

// The parameter is unnamed because only its type matters, to pick the overload; the array is
// static so that the returned span stays valid.
std::span<const EnumEntry<ForceMode>> EnumValueNames(ForceMode) {
  static constexpr std::array<EnumEntry<ForceMode>, 4> names{{{"Force", ForceMode::Force},
                                                               {"Acceleration", ForceMode::Acceleration},
                                                               {"Impulse", ForceMode::Impulse},
                                                               {"VelocityChange", ForceMode::VelocityChange}}};
  return names;
}

Rigidbody::~Rigidbody() {
  if (body_ && physics_) physics_->RemoveBody(*this);
}

// Although const, this can rebuild the body, so even a getter such as velocity() may apply a
// pending change. A record without a Bullet object counts as no body.
BodyRecord* Rigidbody::Built() const {
  if (!body_) return nullptr;
  physics_->impl().EnsureBuilt(*body_);
  return body_->object ? body_ : nullptr;
}

// --- settings ----------------------------------------------------------------------------

void Rigidbody::SetMass(float kg) {
  if (kg == mass_) return;
  mass_ = kg;
  if (physics_ && body_) physics_->BodySettingsChanged(*this);
}

// Negative and NaN values both fail the test and become 0. Unlike SetMass, neither drag setter
// notifies the world.
void Rigidbody::SetDrag(float drag) { drag_ = drag > 0 ? drag : 0; }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = drag > 0 ? drag : 0; }

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (physics_ && body_) physics_->BodySettingsChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  kinematicAsleep_ = false;
  // Zeroed here so that a disabled body made dynamic again does not read back its old speed.
  if (kinematic) velocity_ = angularVelocity_ = Vector3{};
  if (physics_ && body_) physics_->BodySettingsChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
  if (x == freezeRotationX_ && y == freezeRotationY_ && z == freezeRotationZ_) return;
  freezeRotationX_ = x;
  freezeRotationY_ = y;
  freezeRotationZ_ = z;
  if (physics_ && body_) physics_->BodySettingsChanged(*this);
}

// --- state -------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
  BodyRecord* b = Built();
  if (!b) return isKinematic_ ? Vector3{} : velocity_;
  return b->dynamic ? FromBt(b->rigid()->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetCrowd(uint32_t crowd) {
  if (crowd == crowd_) return;
  crowd_ = crowd;
  if (physics_ && body_) physics_->BodyFilterChanged(*this);
}

void Rigidbody::PushListenerChanged() {
  if (physics_ && body_) physics_->BodyFilterChanged(*this);
}

bool Rigidbody::AcceptsPush() {
  if (!isKinematic_) return true;
  // The ref holds a plain Component, hence the cast, which gives null when there is no listener.
  // The flag is read again below because the callback may have cleared it.
  if (auto* listener = dynamic_cast<KinematicPushListener*>(pushListener_.get())) listener->OnPushedWhileKinematic(*this);
  return !isKinematic_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!AcceptsPush()) return;
  BodyRecord* b = Built();
  if (!b) {
    velocity_ = v;
    return;
  }
  b->rigid()->setLinearVelocity(ToBt(v));
  WakeIfAsleep(*b->rigid());
}

Vector3 Rigidbody::angularVelocity() const {
  BodyRecord* b = Built();
  if (!b) return isKinematic_ ? Vector3{} : angularVelocity_;
  return b->dynamic ? FromBt(b->rigid()->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!AcceptsPush()) return;
  BodyRecord* b = Built();
  if (!b) {
    angularVelocity_ = w;
    return;
  }
  b->rigid()->setAngularVelocity(ToBt(w));
  WakeIfAsleep(*b->rigid());
}

Vector3 Rigidbody::centerOfMass() const {
  BodyRecord* b = Built();
  return b ? FromBt(b->comOffset.getOrigin()) : Vector3{};
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // From the transform, not the simulation: code may have moved the body since the step.
  const Transform& t = transform();
  return t.position() + t.rotation() * centerOfMass();
}

bool Rigidbody::IsSleeping() const {
  BodyRecord* b = Built();
  return b && !b->rigid()->isActive();
}

void Rigidbody::WakeUp() {
  BodyRecord* b = Built();
  if (!b) return;
  if (b->dynamic) {
    b->rigid()->activate(true);
  } else if (kinematicAsleep_) {
    kinematicAsleep_ = false;
    b->rigid()->forceActivationState(DISABLE_DEACTIVATION);
  }
}

void Rigidbody::Sleep() {
  if (isKinematic_) kinematicAsleep_ = true;
  BodyRecord* b = Built();
  if (!b) return;
  // Forced, because Bullet's setActivationState ignores a change while the state is
  // DISABLE_DEACTIVATION, which WakeUp gives kinematic bodies.
  b->rigid()->forceActivationState(ISLAND_SLEEPING);
}

// --- forces ------------------------------------------------------------------------------

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // NaN and infinity stop here, before a listener hears of the push or Bullet integrates them.
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  if (isKinematic_ && force == Vector3{}) return;  // no push: nothing to wake for
  if (!AcceptsPush()) return;
  BodyRecord* b = Built();
  // Without a body the push is lost, whereas SetVelocity stores its value.
  if (!b || !b->dynamic) return;
  btRigidBody& body = *b->rigid();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);  // Bullet integrates and clears it in the next step
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass, which Bullet cancels when
      // integrating: 3 m/s² on 2 kg is 3 / 0.5 = 6 N.
      body.applyCentralForce(f / body.getInvMass());
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Scaled by the linear factor, as Bullet does for impulses, so a locked axis stays locked.
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  WakeIfAsleep(body);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, ForceMode mode) {
  // This test and the distance test are written as negations so that NaN is rejected too.
  if (!(radius > 0)) return;
  Vector3 d = worldCenterOfMass() - centre;
  float distance = d.magnitude();
  if (!(distance < radius)) return;
  Vector3 dir = distance > 1e-6f ? d / distance : Vector3::up();
  // Falls off linearly: force 100, radius 4 and distance 1 give 75.
  AddForce(dir * (force * (1.0f - distance / radius)), mode);
}

// --- engine steps ------------------------------------------------------------------------

void Rigidbody::OnEnable() { PhysicsWorld::Of(gameObject().world()).AddBody(*this); }

void Rigidbody::OnDisable() {
  if (body_) physics_->RemoveBody(*this);
}

void Rigidbody::OnLayerChanged() {
  if (body_) physics_->BodyLayerChanged(*this);
}

void Rigidbody::OnTransformParentChanged() {
  if (body_) physics_->BodyParentChanged(*this);
}

}  // namespace engine
