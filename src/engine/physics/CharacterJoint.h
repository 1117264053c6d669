// A ball-and-socket joint with a twist range and swing cones, for character limbs, plus a
// spring drive that turns the limb towards a target rotation (an active ragdoll's muscle).
//
// Put it on the limb's object (which has a Rigidbody) and point connectedBody at the parent
// limb's Rigidbody. The joint frame sits at `anchor` (limb local space, m) with its twist
// axis along `axis` and its first swing axis along `swingAxis` (limb local directions). The
// rest pose is the pose of the two limbs when the joint first takes part in a step: the
// limits are angles away from it.
//
//   twist  about `axis`:            twistLowLimit .. twistHighLimit, degrees in [-180, 180]
//   swing1 about `swingAxis`:       ±swing1Limit, degrees in [0, 89] (the middle euler axis)
//   swing2 about axis × swingAxis:  ±swing2Limit, degrees in [0, 180]
// Bad values are clamped (or a reversed twist range swapped) with one error in the log.
//
// The joint holds only while both bodies are enabled and at least one is dynamic; a missing
// or destroyed connectedBody leaves the limb free. Joined bodies do not collide with each
// other. Joints take effect in the physics step (0.02 s) and are solved after the
// FixedUpdates, so settings may change at any time.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;

class CharacterJoint : public Component {
 public:
  CharacterJoint();
  ~CharacterJoint() override;

  // --- settings (designer fields) ---
  /// The parent limb's body; null: the joint does nothing.
  Ref<Rigidbody> connectedBody;
  /// Joint position in the limb's local space, m.
  Vector3 anchor{};
  /// Twist axis, limb local (normalised when used). Default x.
  Vector3 axis{1, 0, 0};
  /// First swing axis, limb local; made perpendicular to axis when used. Default y.
  Vector3 swingAxis{0, 1, 0};
  float twistLowLimit = -20;   // degrees
  float twistHighLimit = 70;   // degrees
  float swing1Limit = 40;      // degrees
  float swing2Limit = 40;      // degrees

  // --- drive (run time) ---
  /// The rotation the drive turns the limb to: the limb object's rotation relative to the
  /// connected body's object (Inverse(parent.rotation) × limb.rotation). Identity until set.
  void SetTargetRotation(Quaternion localTarget) { targetRotation_ = localTarget; }
  Quaternion targetRotation() const { return targetRotation_; }
  /// Drive strength, ≥ 0: 0 = limp (no drive), 1 = a critically damped spring that settles
  /// the limb in about a quarter of a second; larger values are stiffer, up to what the step
  /// can hold stably. Negative values count as 0.
  void SetDrive(float strength) { drive_ = strength > 0 ? strength : 0; }
  float drive() const { return drive_; }
  /// Solver iterations spent on this joint each step, 1..the world's (10); 0, the default,
  /// takes the world's. A joint held by a strong drive (a standing ragdoll's) keeps its
  /// limits with a few; a limp one tumbling freely needs the world's. Out-of-range values
  /// are clamped.
  void SetSolverIterations(int iterations);
  int solverIterations() const { return solverIterations_; }

  // --- state ---
  /// Twist, swing1 and swing2 angles of the limb away from the rest pose, degrees, as of the
  /// last physics step this joint took part in (zero before).
  Vector3 angles() const;
  /// The joint took part in the last physics step.
  bool isActive() const { return active_; }

  void OnEnable() override;
  void OnDisable() override;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("twistLowLimit", &CharacterJoint::twistLowLimit)
        .Field("twistHighLimit", &CharacterJoint::twistHighLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit);
  }

  /// Internal: the Bullet side, defined in CharacterJoint.cpp.
  struct Solver;

 private:
  friend struct Solver;

  Quaternion targetRotation_ = Quaternion::identity();
  float drive_ = 0;
  int solverIterations_ = 0;
  // Measured on first read after a step: most steps nobody asks.
  mutable Vector3 angles_{};
  mutable bool anglesPending_ = false;  // angles_ is still to be measured from the poses after the step
  bool active_ = false;
  Ref<Rigidbody> limbBody_;       // this object's body, looked up again when it goes
  struct Built;
  std::unique_ptr<Built> built_;  // the constraint and its rest frames, once first used
  Solver* solver_ = nullptr;      // non-owning: the world's system outlives its objects
};

}  // namespace engine
