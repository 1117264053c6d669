// An enemy whose body is an active ragdoll: the animated model is the target pose and the
// ragdoll's limbs follow it with the strength written here. Hits push single limbs over ten
// physics steps, heavy hits and death make the body go limp, and after a knock-down the
// enemy's root is moved under the lying body and the strength ramps back up so that it
// stands again. The rest of the state machine is Enemy's.
//
// Needs at least one Head and one Pelvis body part, each on a limb with a rigid body; the
// limbs float a little (an upward 7 m/s² against gravity, every physics step, dead or alive;
// once per limb however many parts it carries; a limb at rest asleep is left so).
//
// An enemy costs what it does: one that stands farther than physicalDistance from the
// player, or stands idle, and that nothing has hit or pushed for the last two seconds, is
// dormant: its limbs follow the animation kinematically (RagdollController::SetDormant).
// It is fully physical again as soon as the player comes within physicalDistance, a hit
// lands, or anything pushes or runs into a limb; fallen, standing-up and dead enemies are
// always physical. An idle dormant enemy beyond animateDistance also holds its pose (its
// animator paused), so it costs next to nothing until the player comes closer. A corpse
// that lies still settles (RagdollController::Settle), and one that has fallen out of the
// world (its pelvis at kFallOutHeight or below) is settled there.
#pragma once

#include <vector>

#include "enemies/Enemy.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "packages/ragdoll/RagdollController.h"

namespace game {

class EnemyRagdoll : public Enemy {
 public:
  /// Set in the template; its pin and muscle weights are written by this enemy.
  engine::Ref<packages::RagdollController> ragdollController;
  /// Whether the root has already been moved under the body during the current fall.
  bool fallPositionUpdate = false;
  /// m from the player beyond which a standing, undisturbed enemy is dormant (see above).
  float physicalDistance = 15;
  /// m from the player beyond which an idle dormant enemy holds its pose: its animator
  /// pauses, so neither its limbs nor its model move until the player comes closer or it
  /// leaves Idle.
  float animateDistance = 40;

  template <class F>
  static void DeclareFields(F& f) {
    Enemy::DeclareFields(f);
    f.Field("ragdollController", &EnemyRagdoll::ragdollController)
        .Field("physicalDistance", &EnemyRagdoll::physicalDistance)
        .Field("animateDistance", &EnemyRagdoll::animateDistance);
  }

  /// Weight while lying and when dead (pin; the muscles get 0.1 more).
  static constexpr float kLimpWeight = 0.05f;
  /// Weight at which a fallen ragdoll starts to stand up, and once it stands.
  static constexpr float kStandUpWeight = 0.65f, kStandingWeight = 0.8f;
  /// A ragdoll lies this long, in seconds, and is moved under its body after kRootMoveSeconds.
  static constexpr float kRagdollFallSeconds = 5, kRootMoveSeconds = 3;
  /// Upward acceleration of every limb, m/s², independent of mass.
  static constexpr float kLimbLift = 7;
  /// Physics steps over which one hit's push is spread.
  static constexpr int kPushSteps = 10;
  /// How far below the pelvis the ground is looked for, m.
  static constexpr float kGroundProbe = 0.5f;
  /// A lying body that sinks faster than this, m/s, or that nothing holds within
  /// kSupportProbe below its pelvis, is still falling: it stays down and its root follows
  /// it (so a body knocked over a hole reaches the fall-out height instead of standing
  /// up in the air).
  static constexpr float kStillFallingSpeed = 1.5f, kSupportProbe = 0.6f;

  /// Pushes bodyPart's limb by (normalize(direction) + up) × explosionForce, as a velocity
  /// change in m/s spread over ten physics steps, also when dead. Alive: Enemy's hit.
  void GetHit(EnemyBodyPart* bodyPart, engine::Vector3 direction, float damage, float explosionForce) override;
  using Enemy::GetHit;  // the GetHit state's enter step
  /// The same push on every pelvis limb, also when dead. Alive: Enemy's knock-down.
  void GetHitAllBody(float damage, engine::Vector3 direction, float explosionForce) override;
  void FixedUpdate() override;
  /// Enemy's collection, and a log line for each kind of part that standing up needs and
  /// the ragdoll lacks (a Head for the heading, a Pelvis for the ground and whole-body pushes).
  void InitBodyParts() override;
  void Fall() override;
  void UpdateFall() override;
  void StandUp() override;
  void UpdateStandUp() override;
  /// Like Enemy's death but limp, and the root's rotation lock stays as it is.
  void Die() override;

  /// Pin weight := weight, muscle weight := weight + 0.1, both clamped to 0..1.
  void SetPuppetWeights(float weight);
  /// Adds force × 0.1 (m/s) to target's velocity in each of the next ten physics steps.
  void AddContiniousForce(engine::Rigidbody* target, engine::Vector3 force);
  /// The ground 0.5 m under the mean pelvis position, or that position itself.
  engine::Vector3 FindGroundPosition();
  /// Facing from the first head part to the first pelvis part, turned about the vertical only.
  engine::Quaternion FindRotation();

 private:
  std::vector<engine::Ref<engine::Rigidbody>> liftedBodies_;  // the parts' bodies, each once
  bool holdingPose_ = false;  // HoldPose paused the animator
  engine::Routine PushOverSteps(engine::Ref<engine::Rigidbody> target, engine::Vector3 force);
  /// Dormant or physical, for this step (see the cost rule above). True when dormant.
  bool UpdateDormancy();
  /// A corpse whose pelvis has fallen to the fall-out height is settled there (its limbs
  /// then read as asleep, so they get no lift).
  void SettleIfFallenOut();
  /// Pauses the animator (hold) or lets it run again; only undoes its own pause.
  void HoldPose(bool hold);
  /// A hit wakes a dormant body before its push lands.
  void WakeForHit();
  void MoveRootUnderBody();
  void PlaceRootKeepingLimbs(engine::Vector3 position, engine::Quaternion rotation);
  /// The mean position of the pelvis parts; false without one.
  bool PelvisPosition(engine::Vector3& position);
  bool BodyStillFalling();
  void RootFollowsFallingBody();
};

}  // namespace game
