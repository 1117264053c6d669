// Keeps a render piece at a fixed pose relative to one ragdoll limb. The limbs are physical
// bodies, so what draws them cannot simply hang under them when a character offers several
// switchable body models: each model is its own object tree, and its pieces follow the limbs
// with this.
//
// The offset is the piece's pose relative to `limb` when it wakes (Awake), i.e. as authored in
// the template's standing pose. Every LateUpdate the piece is moved to limb pose × offset; its
// scale stays its own. A missing limb leaves the piece where it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace packages {

class RagdollPoseFollower : public engine::Component {
 public:
  /// The limb to follow (designer field).
  engine::Ref<engine::Transform> limb;

  void Awake() override;
  void LateUpdate() override;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("limb", &RagdollPoseFollower::limb);
  }

 private:
  engine::Vector3 offsetPosition_{};  // in the limb's space, unscaled
  engine::Quaternion offsetRotation_ = engine::Quaternion::identity();
};

}  // namespace packages
