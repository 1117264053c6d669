// The giant of boss levels. Not an Enemy: a waypoint trigger that, once activated, walks its
// own timed route of EnemyBigBossWaypoints (the children of waypointsParent, in order),
// waiting at some stops, playing an attack on arrival and firing the stop's triggers. It
// counts hits instead of health: each GetHit (from a minigun tower's bullet) takes one life;
// at 15 and 10 lives its face turns angrier, at 0 it dies: it switches off deactivateOnDeath,
// plays "Die" and takes the dead look. Its death is not a kill of the level's.
//
// Set-up: a child "Model" with the Animator (triggers "Walk", "Idle", "AttackHorizontal",
// "AttackVertical", "AttackVerticalSlow", "Punch", "Uppercut", "Lazer", "Die"), a face, a
// route of at least one stop. A missing piece logs one line at creation and the boss does
// the rest without it (no animation, no faces, standing where it was placed).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/WaypointTrigger.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "enemies/EnemyFace.h"
#include "engine/anim/Animator.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Transform.h"

namespace engine {
class MeshRenderer;
}

namespace game {

enum class EnemyBigBossState : int32_t { Walk = 0, Wait = 1, Pause = 2, Die = 3 };
std::span<const engine::EnumEntry<EnemyBigBossState>> EnumValueNames(EnemyBigBossState);

class EnemyBigBoss : public WaypointTrigger {
 public:
  // --- set in the level ---
  engine::Ref<EnemyFace> face;
  engine::Ref<engine::Transform> waypointsParent;  // its children are the route's stops
  float life = 20;                                 // hits left
  std::vector<engine::Ref<WaypointTrigger>> deactivateOnDeath;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("face", &EnemyBigBoss::face)
        .Field("waypointsParent", &EnemyBigBoss::waypointsParent)
        .Field("life", &EnemyBigBoss::life)
        .Field("deactivateOnDeath", &EnemyBigBoss::deactivateOnDeath);
  }

  /// Lives at which the face changes to Irritation and to IrritationFingal.
  static constexpr float kIrritatedLife = 15, kBruisedLife = 10;

  // --- found at creation ---
  engine::Ref<engine::Transform> model;  // child "Model"
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<EnemyBigBossWaypoint>> waypoints;

  // --- run time ---
  int32_t waypointNumber = 0;   // index of the stop last left
  float waypointProgress = 0;   // along the current leg, 0 to just over 1
  EnemyBigBossState state = EnemyBigBossState::Pause;
  float stateTime = 0;          // seconds in the current state (counted in Wait)
  float waitTime = 0;           // seconds of the current wait

  /// Starts or resumes the route (Walk).
  void Activate() override;
  /// Halts the boss where it is (Pause).
  void Deactivate() override;
  /// Depth first: own renderer, then each child's, inactive ones included. The pointers are
  /// valid for the current call only.
  virtual std::vector<engine::MeshRenderer*> FindRenderers(engine::Transform& t);

  void Walk();
  void Pause();
  /// Stands still playing Idle for seconds, then walks on.
  void Wait(float seconds);
  /// One hit: one life less, angrier faces at 15 and 10, death at 0 or less. Hits after
  /// death keep counting down and re-show the dead face.
  void GetHit();
  /// Once: deactivateOnDeath in order, state Die, "Die", the dead look.
  void Die();
  void PlayAnimation(EnemyBigBossAnimation animation);

  bool IsDead() const { return state == EnemyBigBossState::Die; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void WalkStep();
  void WaitStep();
  void CompleteLeg(EnemyBigBossWaypoint& reached);
  void SetFace(EnemyFaceType faceType);
  void ApplyDeadLook();
  void CollectWaypoints();
  void Warn(const char* problem, const char* outcome) const;

  static constexpr int kAnimationCount = static_cast<int>(EnemyBigBossAnimation::None);
  engine::Animator::ParameterId triggers_[kAnimationCount];  // by EnemyBigBossAnimation, Walk to Die
};

}  // namespace game
