#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Collider::~Collider() {
  // Components are disabled before deletion; this only guards against a world torn down
  // in an unusual order.
  if (record_ && physics_) physics_->RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (record_) {
    // Solid and trigger colliders live in different Bullet objects: register anew.
    PhysicsWorld* p = physics_;
    p->RemoveCollider(*this);
    p->AddCollider(*this);
  }
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

Vector3 Collider::worldCenter() const { return transform().TransformPoint(center_); }

Rigidbody* Collider::attachedRigidbody() const { return record_ ? record_->attached : nullptr; }

void Collider::ShapeChanged() {
  if (record_) physics_->ColliderShapeChanged(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(gameObject().world()).AddCollider(*this); }

void Collider::OnDisable() {
  if (record_) physics_->RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
  if (record_) physics_->ColliderLayerChanged(*this);
}

void Collider::OnTransformParentChanged() {
  if (record_) physics_->ColliderParentChanged(*this);
}

}  // namespace engine
