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
//           nothing, so a low pin lets the body fall while a high one holds it up. The pull
//           fades with the gap (halved at 2 m): a body flung far away is not reeled back.
//   muscle  the limb's CharacterJoint (connected to another muscle's limb) is driven towards
//           the target's rotation relative to the parent target, with drive strength
//           muscleWeight × muscleStrength; a limb with no joint (the root) gets the same
//           share of its angular velocity error instead, unless the ragdoll is limp: a limp
//           body has nothing to hold its root upright with, and a corpse whose pelvis kept
//           turning upright would come to rest propped on its head.
// The order of the list does not matter. A muscle whose target or limb is missing is
// skipped; the rest keep working. A limp ragdoll's limb that has come to rest and fallen
// asleep is left alone (the weak pin would only keep it awake).
//
// Cost: a ragdoll that stands (pin weight at least kStandingPin) does not touch the limbs of
// other standing ragdolls (its limbs share a crowd, Rigidbody::SetCrowd), and its joints are
// solved with kStandingIterations; a fallen or limp one touches everything and gets the
// world's iterations. A dormant ragdoll (SetDormant) costs no solver work at all: its limbs
// are kinematic, asleep, and placed on the animated pose each step; a settled one (Settle)
// neither, its limbs kinematic and asleep where they lie.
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
  /// Pin weights from this up count as standing (see Cost above).
  static constexpr float kStandingPin = 0.5f;
  /// Joint solver iterations of a standing ragdoll (the world's are 10).
  static constexpr int kStandingIterations = 4;

  /// Dormant: every limb is kinematic and asleep and is placed on the animated pose each
  /// physics step (no joint rows, no contacts among the limbs, pin and muscle weights
  /// unused). A limb that was elsewhere glides onto the pose over kDormantBlendSeconds, so
  /// nothing jumps. Waking makes the limbs dynamic where they are, moving as the pose moves.
  /// A request to go dormant is ignored within kDisturbedSeconds of a disturbance (Disturb),
  /// and while some limb is pinned less than kStandingPin (pin weight × its pin strength):
  /// such a limb does not follow the pose. Takes effect at once.
  void SetDormant(bool dormant);
  bool isDormant() const { return dormant_; }
  /// Something hit or pushed the ragdoll: a dormant one wakes now, and none goes dormant for
  /// the next kDisturbedSeconds. Called for the limbs' own contacts with bodies outside the
  /// ragdoll and for pushes that reach a dormant limb.
  void Disturb();
  static constexpr float kDormantBlendSeconds = 0.25f, kDisturbedSeconds = 2;

  /// Settled: a limp body that has lain still (every limb slower than kSettleSpeed and
  /// kSettleSpin) for kSettleSeconds, with no disturbance in the last kDisturbedSeconds,
  /// turns its limbs kinematic and asleep where they lie. They leave the solver and its
  /// islands, so a twitching neighbour in a heap no longer keeps the body awake. Disturb, a
  /// push on a limb, a moving body running into one, or a pin weight raised from limp make
  /// the limbs dynamic again, at rest where they are.
  bool isSettled() const { return settled_; }
  /// Settles now, wherever the limbs are and however they move (a body that has left the
  /// world, say).
  void Settle();
  static constexpr float kSettleSpeed = 0.15f, kSettleSpin = 0.5f, kSettleSeconds = 1;

  /// The behaviours found at Awake (destroyed ones read as null).
  const std::vector<engine::Ref<RagdollBehaviour>>& behaviours() const { return behaviours_; }

  /// The animated pose was moved in one go (its root teleported): the next step takes the
  /// new pose as it is, without reading the jump as the pose's speed.
  void TargetsJumped();

  /// Called by RagdollLimb: limb muscleIndex got OnCollisionEnter.
  void LimbCollision(int muscleIndex, const engine::Collision& collision);
  /// Called by RagdollLimb: a push reached a dormant or settled limb.
  void LimbPushed() { Disturb(); }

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
    // Dormant: where the limb was against the pose when it went dormant, faded out over
    // kDormantBlendSeconds (world offset, m, and rotation applied before the target's).
    engine::Vector3 blendOffset;
    engine::Quaternion blendTurn = engine::Quaternion::identity();
    engine::Vector3 poseVelocity;  // of the target centre of mass in the last dormant step, m/s
    bool onPose = false;           // dormant: put exactly on the pose (no blend) in the last step
  };

  void Bind();
  // Shares of the gap closed this step at full muscle and pin strength.
  struct Shares {
    float pin, muscle;
  };
  void DriveMuscle(size_t index, float dt, const Shares& fullStrength);
  void FollowPose(size_t index, float dt, float blend);
  bool HoldsPose() const;
  void GoDormant();
  void WakeLimbs();
  /// Counts the time a limp body has lain still and settles it after kSettleSeconds.
  void UpdateSettling(float dt);
  bool LimbsStill() const;
  void Unsettle();
  /// The crowd and joint iterations of the limbs, for standing or not.
  void ApplyCost(bool standing);

  float pinWeight_ = 1;
  float muscleWeight_ = 1;
  bool limp_ = false;
  bool dormant_ = false;
  bool settled_ = false;
  float stillSeconds_ = 0;      // a limp body has lain still this long
  float dormantSeconds_ = 0;    // since going dormant
  float disturbedAt_ = -1e9f;   // Time::time() of the last disturbance
  int appliedCost_ = -1;        // standing (1) or not (0) as last applied to the limbs; -1: never
  uint32_t crowd_ = 0;          // this ragdoll's crowd id, unique in the process
  std::vector<Drive> drives_;
  std::vector<engine::Ref<RagdollBehaviour>> behaviours_;
};

}  // namespace packages
