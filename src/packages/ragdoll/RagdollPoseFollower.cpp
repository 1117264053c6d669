/*
 * Records the piece's pose in the limb's frame once, then rebuilds it from the limb's current
 * pose. The offsets are only meaningful after Awake has run with a limb set.
 */
#include "packages/ragdoll/RagdollPoseFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace packages {

using engine::Quaternion;

void RagdollPoseFollower::Awake() {
  engine::Transform* target = limb.get();
  if (!target) {
    engine::Log::Error(engine::LogCategory::Physics, "RagdollPoseFollower on \"", gameObject().name, "\": no limb to follow");
    return;
  }
  const Quaternion inverse = Quaternion::Inverse(target->rotation());
  // The inverse turn takes the world offset into the limb's axes, so LateUpdate can turn it back.
  offsetPosition_ = inverse * (transform().position() - target->position());
  offsetRotation_ = inverse * transform().rotation();
}

void RagdollPoseFollower::LateUpdate() {
  engine::Transform* target = limb.get();
  if (!target) return;
  const Quaternion turn = target->rotation();
  transform().SetPositionAndRotation(target->position() + turn * offsetPosition_, turn * offsetRotation_);
}

}  // namespace packages
