// One enemy character of a level: a state machine that closes in on the player by distance
// bands, kills the player after standing in attack long enough, flinches or threatens when
// hit, falls under heavy hits and gets up again, and dies when its health is gone or it has
// dropped out of the world. Its death is announced once through OnDeath; the corpse stays.
//
// Used as is for animated characters with one rigid body; the ragdoll variant derives from
// it and replaces the hit, fall, stand-up and death steps, so every step is virtual.
//
// Every per-frame step measures the distance to gameLevel's player: the level sets
// gameLevel when it registers its enemies, before their first frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/EnemyBase.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyFace.h"
#include "engine/anim/Animator.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace engine {
class Material;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class PlayerBase;

enum class EnemyState : int32_t {
  Idle = 0, Walk = 1, Run = 2, Attack = 3, Fall = 4, StandUp = 5, GetHit = 6, Threat = 7, Die = 8
};
/// Which of enemyBodyModels to show; Random picks one at the first frame.
enum class EnemyBodyType : int32_t { Type1 = 0, Type2 = 1, Type3 = 2, Type4 = 3, Random = 4 };
std::span<const engine::EnumEntry<EnemyState>> EnumValueNames(EnemyState);
std::span<const engine::EnumEntry<EnemyBodyType>> EnumValueNames(EnemyBodyType);

class Enemy : public EnemyBase {
 public:
  // --- set in the level ---
  engine::Ref<engine::Animator> animator;  // its object is the animated model
  engine::Ref<EnemyFace> enemyFace;
  std::vector<engine::Ref<engine::GameObject>> enemyBodyModels;  // one is shown

  // --- tuning ---
  float Health = 100;         // hit points; dead at 0 or less
  float WalkSpeed = 3;        // units per second
  float WalkDistance = 10;    // units: closer than this, walk
  float RunSpeed = 6;         // units per second
  float RunDistance = 20;     // units: closer than this, run
  float AttackDistance = 2;   // units: closer than this, attack
  float AttackTime = 2;       // seconds in Attack before the player dies
  EnemyBodyType BodyType = EnemyBodyType::Random;
  EnemyFaceType FaceDefault = EnemyFaceType::Grin;
  EnemyFaceType FaceOnHit = EnemyFaceType::Astonishment;
  EnemyFaceType FaceOnDeath = EnemyFaceType::Death1;
  EnemyHaircutType Haircut = EnemyHaircutType::Random;
  EnemyBeardType Beard = EnemyBeardType::Random;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("animator", &Enemy::animator)
        .Field("enemyFace", &Enemy::enemyFace)
        .Field("enemyBodyModels", &Enemy::enemyBodyModels)
        .Field("Health", &Enemy::Health)
        .Field("WalkSpeed", &Enemy::WalkSpeed)
        .Field("WalkDistance", &Enemy::WalkDistance)
        .Field("RunSpeed", &Enemy::RunSpeed)
        .Field("RunDistance", &Enemy::RunDistance)
        .Field("AttackDistance", &Enemy::AttackDistance)
        .Field("AttackTime", &Enemy::AttackTime)
        .Field("BodyType", &Enemy::BodyType)
        .Field("FaceDefault", &Enemy::FaceDefault)
        .Field("FaceOnHit", &Enemy::FaceOnHit)
        .Field("FaceOnDeath", &Enemy::FaceOnDeath)
        .Field("Haircut", &Enemy::Haircut)
        .Field("Beard", &Enemy::Beard);
  }

  // --- run time ---
  engine::Ref<engine::Rigidbody> rigidBody;  // the root body, own, found at creation
  EnemyState state = EnemyState::Idle;
  float stateTime = 0;  // seconds in the current state; 0 on every accepted transition
  std::vector<engine::Ref<EnemyBodyPart>> bodyParts, headParts, pelvisParts;
  float screamSoundCooldown = 0;  // seconds before the next fall or death scream may play

  /// Seconds between two screams of one enemy.
  static constexpr float kScreamCooldown = 3;
  static constexpr float kFallSeconds = 4, kStandUpSeconds = 3, kFlinchSeconds = 1.5f;
  /// Height at or below which an enemy has left the world and dies.
  static constexpr float kFallOutHeight = -100;

  /// Sets the level whose player this enemy chases.
  void Init(GameLevelBase* level);

  // --- the overridable steps, in this order ---
  void Awake() override;
  void Start() override;
  virtual void InitBodyParts();
  virtual void InitBodyModels();
  /// Depth first: transform's own part, then each child's parts in order.
  virtual std::vector<engine::Ref<EnemyBodyPart>> FindBodyParts(engine::Transform& transform);
  /// Depth first: transform's own renderer, then each child's in order. The pointers are
  /// valid for the current call only.
  virtual std::vector<engine::MeshRenderer*> FindRenderers(engine::Transform& transform);
  /// A hit on one zone: damage in hit points (1000 kills). The base ignores the part, the
  /// direction (any length) and the push strength. Nothing happens to a dead enemy.
  virtual void GetHit(EnemyBodyPart* bodyPart, engine::Vector3 direction, float damage, float explosionForce);
  /// A heavy hit on the whole body: like GetHit, then the enemy falls.
  virtual void GetHitAllBody(float damage, engine::Vector3 direction, float explosionForce);
  void Update() override;
  /// Requests a transition. Refused from Die, to the current state (Fall excepted: it
  /// restarts), and between GetHit and Threat; refusals are silent.
  virtual void SetState(EnemyState enemyState);
  // Enter step and update step of each state; an update step does nothing in another state.
  virtual void Idle();
  virtual void UpdateIdle();
  virtual void Walk();
  virtual void UpdateWalk();
  virtual void Run();
  virtual void UpdateRun();
  virtual void Attack();
  virtual void UpdateAttack();
  virtual void Fall();
  virtual void UpdateFall();
  virtual void StandUp();
  virtual void UpdateStandUp();
  virtual void GetHit();
  virtual void UpdateGetHit();
  virtual void Threat();
  virtual void UpdateThreat();
  /// In any state: health gone or fallen out of the world means death.
  virtual void UpdateAlive();
  /// Enter step of Die: reports the death, screams, shows the dead face and look.
  virtual void Die();
  /// Exactly one of the controller's nine bools is true: the one of the current state.
  virtual void UpdateAnimator();

 protected:
  /// The corpse's look: hair dark grey, faces as they are, every other renderer dead (its
  /// paint goes with its colours); the body's Paintables are disabled.
  void ApplyDeadLook();
  /// The fall and death scream, at most one per kScreamCooldown seconds.
  void PlayFallSound();
  /// The shared update step of GetHit and Threat: back to Idle with the default face after
  /// kFlinchSeconds.
  void UpdateFlinch(EnemyState flinch);
  /// Applies FaceOnHit and takes health; shared by both hit operations.
  void TakeHit(float damage);
  /// The player to chase, or nullptr (then nothing moves).
  PlayerBase* Target();
  /// Moves straight at the player at speed (units per second), facing it.
  void Chase(float speed);
  float DistanceToPlayer();

 private:
  static constexpr int kStateCount = static_cast<int>(EnemyState::Die) + 1;
  /// Looks up the state bools of a once, for every later transition.
  void ResolveStateParameters(engine::Animator& a);

  bool warnedNoPlayer_ = false;
  engine::Ref<engine::Animator> parametersOf_;  // the animator stateParameters_ belong to
  engine::Animator::ParameterId stateParameters_[kStateCount];
};

}  // namespace game
