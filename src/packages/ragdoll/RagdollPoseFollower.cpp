#include "packages/ragdoll/RagdollPoseFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace packages {

using engine::Quaternion;
using engine::Vector3;

void RagdollPoseFollower::Awake() {
  engine::Transform* target = limb.get();
  if (!target) {
    engine::Log::Error(engine::LogCategory::Physics, "RagdollPoseFollower on \"", gameObject().name, "\": no limb to follow");
    return;
  }
  const Quaternion inverse = Quaternion::Inverse(target->rotation());
  offsetPosition_ = inverse * (transform().position() - target->position());
  offsetRotation_ = inverse * transform().rotation();
}

void RagdollPoseFollower::LateUpdate() {
  engine::Transform* target = limb.get();
  if (!target) return;
  const Vector3 at = target->position();
  const Quaternion turn = target->rotation();
  engine::Transform& self = transform();
  // Neither the limb nor the piece moved since the last frame: the piece is where it belongs.
  if (followed_ && at == lastLimbPosition_ && turn == lastLimbRotation_ && self.position() == placedPosition_ &&
      self.rotation() == placedRotation_)
    return;
  self.SetPositionAndRotation(at + turn * offsetPosition_, turn * offsetRotation_);
  followed_ = true;
  lastLimbPosition_ = at;
  lastLimbRotation_ = turn;
  placedPosition_ = self.position();
  placedRotation_ = self.rotation();
}

}  // namespace packages
