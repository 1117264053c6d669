#include "enemies/EnemyRagdoll.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/ragdoll/RagdollController.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

/// The push of one hit: every hit limb is also lifted by one unit of the push.
Vector3 PushOf(Vector3 direction, float explosionForce) {
  return (direction.normalized() + Vector3::up()) * explosionForce;
}

}  // namespace

void EnemyRagdoll::SetPuppetWeights(float weight) {
  packages::RagdollController* ragdoll = ragdollController.get();
  if (!ragdoll) return;
  ragdoll->SetPinWeight(engine::Mathf::Clamp01(weight));
  ragdoll->SetMuscleWeight(engine::Mathf::Clamp01(weight + 0.1f));
}

void EnemyRagdoll::AddContiniousForce(engine::Rigidbody* target, Vector3 force) {
  if (!target) return;
  StartRoutine(PushOverSteps(target, force));
}

engine::Routine EnemyRagdoll::PushOverSteps(engine::Ref<engine::Rigidbody> target, Vector3 force) {
  for (int i = 0; i < kPushSteps; ++i) {
    co_await engine::WaitForFixedUpdate();
    // The limb may have gone with its object; the rest of the push is dropped then.
    engine::Rigidbody* body = target.get();
    if (!body) co_return;
    body->AddForce(force * (1.0f / kPushSteps), engine::ForceMode::VelocityChange);
  }
}

void EnemyRagdoll::WakeForHit() {
  if (packages::RagdollController* ragdoll = ragdollController.get()) ragdoll->Disturb();
}

void EnemyRagdoll::GetHit(EnemyBodyPart* bodyPart, Vector3 direction, float damage, float explosionForce) {
  WakeForHit();
  Enemy::GetHit(bodyPart, direction, damage, explosionForce);
  // Corpses are pushed too, so shooting a dead enemy still moves it.
  if (bodyPart) AddContiniousForce(bodyPart->Rigidbody(), PushOf(direction, explosionForce));
}

void EnemyRagdoll::GetHitAllBody(float damage, Vector3 direction, float explosionForce) {
  WakeForHit();
  Enemy::GetHitAllBody(damage, direction, explosionForce);
  const Vector3 push = PushOf(direction, explosionForce);
  for (const auto& part : pelvisParts)
    if (EnemyBodyPart* p = part.get()) AddContiniousForce(p->Rigidbody(), push);
}

void EnemyRagdoll::FixedUpdate() {
  // A dormant limb is kinematic: the lift would count as a push and wake it.
  if (UpdateDormancy()) return;
  SettleIfFallenOut();
  // A steady lift on a body at rest asleep leaves it at rest: it is not woken for it.
  for (const auto& body : liftedBodies_)
    if (engine::Rigidbody* b = body.get(); b && !b->IsSleeping())
      b->AddForce(Vector3::up() * kLimbLift, engine::ForceMode::Acceleration);
}

bool EnemyRagdoll::UpdateDormancy() {
  packages::RagdollController* ragdoll = ragdollController.get();
  if (!ragdoll) return false;
  const bool standing =
      state != EnemyState::Fall && state != EnemyState::StandUp && state != EnemyState::Die && !ragdoll->isLimp();
  const float distance = DistanceToPlayer();
  ragdoll->SetDormant(standing && (state == EnemyState::Idle || distance > physicalDistance));
  // Only an idle one: from afar its sway is not missed, a threat or a blow would be.
  HoldPose(ragdoll->isDormant() && state == EnemyState::Idle && distance > animateDistance);
  return ragdoll->isDormant();
}

void EnemyRagdoll::HoldPose(bool hold) {
  if (hold == holdingPose_) return;
  engine::Animator* a = animator.get();
  if (!a) return;
  a->SetEnabled(!hold);
  holdingPose_ = hold;
}

void EnemyRagdoll::SettleIfFallenOut() {
  packages::RagdollController* ragdoll = ragdollController.get();
  if (state != EnemyState::Die || !ragdoll || ragdoll->isSettled()) return;
  Vector3 pelvis;
  // Nobody sees it down there and nothing meets it; falling on for ever would keep the
  // corpse in the physics' work.
  if (PelvisPosition(pelvis) && pelvis.y <= kFallOutHeight) ragdoll->Settle();
}

void EnemyRagdoll::InitBodyParts() {
  Enemy::InitBodyParts();
  // Several parts may share a limb (a hand collider on the forearm's body): each body is
  // lifted once.
  liftedBodies_.clear();
  for (const auto& part : bodyParts)
    if (engine::Rigidbody* body = part->Rigidbody();
        body && std::find(liftedBodies_.begin(), liftedBodies_.end(), body) == liftedBodies_.end())
      liftedBodies_.emplace_back(body);
  if (headParts.empty())
    engine::Log::Error(engine::LogCategory::Game, "EnemyRagdoll on \"", gameObject().name,
                       "\": no Head body part; it stands up facing the way it faced before");
  if (pelvisParts.empty())
    engine::Log::Error(engine::LogCategory::Game, "EnemyRagdoll on \"", gameObject().name,
                       "\": no Pelvis body part; it stands up where its root is, and whole-body hits push nothing");
}

void EnemyRagdoll::Fall() {
  SetPuppetWeights(kLimpWeight);
  fallPositionUpdate = false;
  PlayFallSound();
}

void EnemyRagdoll::UpdateFall() {
  if (state != EnemyState::Fall) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime > kRootMoveSeconds) {
    if (!fallPositionUpdate) {
      if (BodyStillFalling()) {
        // The clock waits at the root-move time until the body comes to rest somewhere.
        stateTime = kRootMoveSeconds;
        RootFollowsFallingBody();
        return;
      }
      fallPositionUpdate = true;
      MoveRootUnderBody();
    }
    // The ramp is measured from 2 s, so it starts at 0.21 and reaches 0.43 at 5 s.
    SetPuppetWeights(engine::Mathf::Lerp(0.1f, kStandUpWeight, (stateTime - 2) / 5));
  }
  if (stateTime > kRagdollFallSeconds) {
    SetPuppetWeights(kStandUpWeight);
    SetState(EnemyState::StandUp);
  }
}

void EnemyRagdoll::MoveRootUnderBody() { PlaceRootKeepingLimbs(FindGroundPosition(), FindRotation()); }

void EnemyRagdoll::PlaceRootKeepingLimbs(Vector3 position, Quaternion rotation) {
  // The limbs may hang under the root in the hierarchy; they stay where they lie, only the
  // root (and the animated pose with it) jumps under them.
  std::vector<std::pair<engine::Transform*, std::pair<Vector3, Quaternion>>> limbs;
  for (const auto& part : bodyParts)
    if (EnemyBodyPart* p = part.get())
      if (engine::Rigidbody* body = p->Rigidbody())
        limbs.push_back({&body->transform(), {body->transform().position(), body->transform().rotation()}});
  engine::Transform& root = rigidBody.get() ? rigidBody->transform() : transform();
  root.SetPositionAndRotation(position, rotation);
  for (auto& [limb, pose] : limbs)
    if (limb != &root) limb->SetPositionAndRotation(pose.first, pose.second);
  if (packages::RagdollController* ragdoll = ragdollController.get()) ragdoll->TargetsJumped();
}

bool EnemyRagdoll::PelvisPosition(Vector3& position) {
  Vector3 sum{};
  int count = 0;
  for (const auto& part : pelvisParts)
    if (EnemyBodyPart* p = part.get()) {
      sum = sum + p->transform().position();
      ++count;
    }
  if (count == 0) return false;
  position = sum * (1.0f / static_cast<float>(count));
  return true;
}

bool EnemyRagdoll::BodyStillFalling() {
  Vector3 pelvis;
  if (!PelvisPosition(pelvis)) return false;
  for (const auto& part : pelvisParts)
    if (EnemyBodyPart* p = part.get())
      if (engine::Rigidbody* body = p->Rigidbody(); body && body->velocity().y < -kStillFallingSpeed) return true;
  // Anything solid under the pelvis that is not this enemy's own body holds it.
  const Vector3 below = pelvis + Vector3::down() * (kSupportProbe * 0.5f);
  for (engine::Collider* c : engine::Physics::OverlapSphere(below, kSupportProbe, engine::Physics::DefaultRaycastLayers(),
                                                            engine::QueryTriggers::Ignore))
    if (!c->transform().IsChildOf(&transform())) return false;
  return true;
}

void EnemyRagdoll::RootFollowsFallingBody() {
  Vector3 pelvis;
  if (!PelvisPosition(pelvis)) return;
  const engine::Transform& root = rigidBody.get() ? rigidBody->transform() : transform();
  PlaceRootKeepingLimbs(pelvis, root.rotation());
}

void EnemyRagdoll::StandUp() {}

void EnemyRagdoll::UpdateStandUp() {
  if (state != EnemyState::StandUp) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime > kStandUpSeconds) {
    SetPuppetWeights(kStandingWeight);
    SetState(EnemyState::Threat);
  }
}

Vector3 EnemyRagdoll::FindGroundPosition() {
  Vector3 pelvis;
  // Without a pelvis the enemy stands up where its root already is.
  if (!PelvisPosition(pelvis)) return transform().position();
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(pelvis, Vector3::down(), kGroundProbe, TagManager::Mask(TagManager::LayerGround), hit,
                               engine::QueryTriggers::Ignore))
    return hit.point;
  return pelvis;
}

Quaternion EnemyRagdoll::FindRotation() {
  EnemyBodyPart* head = headParts.empty() ? nullptr : headParts.front().get();
  EnemyBodyPart* pelvis = pelvisParts.empty() ? nullptr : pelvisParts.front().get();
  if (!head || !pelvis) return transform().rotation();
  Vector3 along = pelvis->transform().position() - head->transform().position();
  along.y = 0;
  // A body lying exactly upright gives no heading; it keeps the one it has.
  if (along.magnitude() < 1e-5f) return transform().rotation();
  return Quaternion::LookRotation(along.normalized());
}

void EnemyRagdoll::Die() {
  OnDeath.Invoke(this);
  PlayFallSound();
  SetPuppetWeights(kLimpWeight);
  if (EnemyFace* face = enemyFace.get()) face->SetFace(FaceOnDeath);
  ApplyDeadLook();
}

}  // namespace game
