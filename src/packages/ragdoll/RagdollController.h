// An active ragdoll: physical limbs (Rigidbodies joined by CharacterJoints) driven each
// physics step towards an animated skeleton (plain Transforms, usually posed by an
// Animator).
//
//   auto* ragdoll = root->AddComponent<RagdollController>();
//   ragdoll->muscles = {{&animPelvis, pelvisBody}, {&animSpine, spineBody}, ...};
//   ragdoll->SetPinWeight(0.8f);     // stand and follow the animation
//   ragdoll->SetPinWeight(0.05f);    // ... or go limp and fall
//
// Each FixedUpdate, for every muscle whose target and limb exist:
//   pin     a velocity change of the limb's centre of mass towards where the target puts it
//           (position and velocity), closing a share of the gap each 0.02 s step that grows
//           as (pinWeight × pinStrength)³: 1 closes half of it, 0.8 a quarter, 0.05 nearly
//           nothing, so a low pin lets the body fall while a high one holds it up.
//   muscle  the limb's CharacterJoint (connected to another muscle's limb) is driven towards
//           the target's rotation relative to the parent target, with drive strength
//           muscleWeight × muscleStrength; a limb with no joint (the root) gets the same
//           share of its angular velocity error instead.
// The order of the list does not matter. A muscle whose target or limb is missing is
// skipped; the rest keep working.
//
// Behaviours: RagdollBehaviour components on this object (found at Awake) get OnReactivate
// when pinWeight rises from limp (< 0.1) to active, and OnMuscleCollision when a limb starts
// touching something outside the ragdoll.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "packages/ragdoll/RagdollBehaviour.h"

namespace engine {
class CharacterJoint;
}

namespace packages {

class RagdollController : public engine::Component {
 public:
  /// One limb and the animated bone it follows (designer fields).
  struct Muscle {
    engine::Ref<engine::Transform> target;  // the animated bone
    engine::Ref<engine::Rigidbody> limb;    // the physical bone
    float pinStrength = 1;                  // 0..1, scales pinWeight for this limb
    float muscleStrength = 1;               // 0..1, scales muscleWeight for this limb

    template <class F>
    static void DeclareFields(F& f) {
      f.Field("target", &Muscle::target)
          .Field("limb", &Muscle::limb)
          .Field("pinStrength", &Muscle::pinStrength)
          .Field("muscleStrength", &Muscle::muscleStrength);
    }
  };

  /// The limbs. Changing the list after Awake takes effect at the next FixedUpdate.
  std::vector<Muscle> muscles;

  /// 0..1: how strongly limb positions are pulled to the animated pose. Clamped.
  float pinWeight() const { return pinWeight_; }
  void SetPinWeight(float w);
  /// 0..1: how strongly the joints turn the limbs to the animated rotations. Clamped.
  float muscleWeight() const { return muscleWeight_; }
  void SetMuscleWeight(float w);

  /// Pin weights below this count as limp.
  static constexpr float kLimpPin = 0.1f;
  bool isLimp() const { return limp_; }

  /// The behaviours found at Awake (destroyed ones read as null).
  const std::vector<engine::Ref<RagdollBehaviour>>& behaviours() const { return behaviours_; }

  /// The animated pose was moved in one go (its root teleported): the next step takes the
  /// new pose as it is, without reading the jump as the pose's speed.
  void TargetsJumped();

  /// Called by RagdollLimb: limb muscleIndex got OnCollisionEnter.
  void LimbCollision(int muscleIndex, const engine::Collision& collision);

  void Awake() override;
  void FixedUpdate() override;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("pinWeight", &RagdollController::pinWeight_)
        .Field("muscleWeight", &RagdollController::muscleWeight_)
        .Field("muscles", &RagdollController::muscles);
  }

 private:
  // Run-time state per muscle, rebuilt when the list changes.
  struct Drive {
    engine::Ref<engine::Rigidbody> limb;   // the limb this state was made for
    engine::Ref<engine::CharacterJoint> joint;
    int parent = -1;                       // muscle whose limb the joint connects to
    engine::Vector3 lastTarget;            // target centre of mass at the last step
    engine::Quaternion lastRotation;       // target rotation at the last step
    bool hasLast = false;
  };

  void Bind();
  // Shares of the gap closed this step at full muscle and pin strength.
  struct Shares {
    float pin, muscle;
  };
  void DriveMuscle(size_t index, float dt, const Shares& fullStrength);

  float pinWeight_ = 1;
  float muscleWeight_ = 1;
  bool limp_ = false;
  std::vector<Drive> drives_;
  std::vector<engine::Ref<RagdollBehaviour>> behaviours_;
};

}  // namespace packages
