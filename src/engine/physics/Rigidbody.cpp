#include "engine/physics/Rigidbody.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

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

void Rigidbody::SetVelocity(Vector3 v) {
  if (isKinematic_) return;
  BodyRecord* b = Built();
  if (!b) {
    velocity_ = v;
    return;
  }
  b->rigid()->setLinearVelocity(ToBt(v));
  b->rigid()->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  BodyRecord* b = Built();
  if (!b) return isKinematic_ ? Vector3{} : angularVelocity_;
  return b->dynamic ? FromBt(b->rigid()->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (isKinematic_) return;
  BodyRecord* b = Built();
  if (!b) {
    angularVelocity_ = w;
    return;
  }
  b->rigid()->setAngularVelocity(ToBt(w));
  b->rigid()->activate(true);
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
  return b && b->dynamic && !b->rigid()->isActive();
}

void Rigidbody::WakeUp() {
  if (BodyRecord* b = Built(); b && b->dynamic) b->rigid()->activate(true);
}

// --- forces ------------------------------------------------------------------------------

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_ || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  BodyRecord* b = Built();
  if (!b || !b->dynamic) return;
  btRigidBody& body = *b->rigid();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);  // Bullet integrates and clears it in the next step
      break;
    case ForceMode::Acceleration:
      body.applyCentralForce(f / body.getInvMass());
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, ForceMode mode) {
  if (!(radius > 0)) return;
  Vector3 d = worldCenterOfMass() - centre;
  float distance = d.magnitude();
  if (!(distance < radius)) return;
  Vector3 dir = distance > 1e-6f ? d / distance : Vector3::up();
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
