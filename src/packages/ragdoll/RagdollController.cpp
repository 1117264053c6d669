#include "packages/ragdoll/RagdollController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "packages/ragdoll/RagdollLimb.h"

namespace packages {

using namespace engine;

namespace {

constexpr float kReferenceStep = 0.02f;
// Share of the gap a full weight closes per reference step. All of it would make the limbs
// rigid copies of the animation and let them punch through whatever they touch.
constexpr float kFullShare = 0.5f;
// Gap between a limb and its target, m, at which the pin's pull is halved (PinFalloff).
constexpr float kPinReach = 2;

/// Share of the gap to close in a step of dt for weight w in 0..1: kFullShare × w³ per
/// 0.02 s, compounded so that two 0.01 s steps close what one 0.02 s step does. The cube
/// keeps low weights nearly free (a limp body must fall) and high ones firm.
float ShareOf(float w, float dt) {
  w = std::clamp(w, 0.0f, 1.0f);
  float perStep = kFullShare * w * w * w;
  if (perStep <= 0) return 0;
  return 1.0f - std::pow(1.0f - perStep, dt / kReferenceStep);
}

/// The pin's hold on a limb gap m from its target: whole when close, half at kPinReach and
/// fading with the square beyond. Without it the pull grows with the gap, and a limp body
/// flung far from its pose (off a ledge, say) would be reeled back like a yo-yo.
float PinFalloff(float gap) {
  const float r = gap / kPinReach;
  return 1.0f / (1.0f + r * r);
}

/// The rotation from a to b as a rotation vector (axis × angle, rad), the short way round.
Vector3 RotationVector(Quaternion a, Quaternion b) {
  Quaternion d = b * Quaternion::Inverse(a);
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  Vector3 v{d.x, d.y, d.z};
  float s = v.magnitude();
  if (s < 1e-7f) return v * 2.0f;  // small angles: angle ≈ 2 sin(angle / 2)
  float angle = 2.0f * std::atan2(s, d.w);
  return v * (angle / s);
}

float ClampWeight(float w, const char* what, const GameObject& owner) {
  if (w >= 0 && w <= 1) return w;
  float clamped = std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f);
  Log::Error(engine::LogCategory::Physics, "RagdollController on \"", owner.name, "\": ", what, " ", w, " is outside 0..1; using ", clamped);
  return clamped;
}

}  // namespace

void RagdollController::SetPinWeight(float w) { pinWeight_ = std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f); }
void RagdollController::SetMuscleWeight(float w) {
  muscleWeight_ = std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f);
}

void RagdollController::Awake() {
  pinWeight_ = ClampWeight(pinWeight_, "pinWeight", gameObject());
  muscleWeight_ = ClampWeight(muscleWeight_, "muscleWeight", gameObject());
  limp_ = pinWeight_ < kLimpPin;
  static uint32_t lastCrowd = 0;  // crowd ids are only compared: unique per ragdoll is enough
  crowd_ = ++lastCrowd;
  behaviours_.clear();
  for (const auto& c : gameObject().components())
    if (auto* b = dynamic_cast<RagdollBehaviour*>(c.get())) behaviours_.emplace_back(b);
  Bind();
}

void RagdollController::Bind() {
  drives_.resize(muscles.size());
  for (size_t i = 0; i < muscles.size(); ++i) {
    Drive& d = drives_[i];
    Rigidbody* limb = muscles[i].limb.get();
    d = Drive{};
    d.limb = limb;
    if (!limb) continue;
    d.joint = limb->GetComponent<CharacterJoint>();
    if (CharacterJoint* j = d.joint.get()) {
      for (size_t k = 0; k < muscles.size(); ++k)
        if (k != i && muscles[k].limb && muscles[k].limb == j->connectedBody) d.parent = static_cast<int>(k);
    }
    auto* probe = limb->GetComponent<RagdollLimb>();
    if (!probe) probe = limb->gameObject().AddComponent<RagdollLimb>();
    probe->controller = this;
    probe->muscleIndex = static_cast<int>(i);
    limb->SetPushListener(probe);
  }
  appliedCost_ = -1;  // new limbs get their crowd and iterations at the next step
}

void RagdollController::FixedUpdate() {
  pinWeight_ = std::clamp(pinWeight_, 0.0f, 1.0f);  // a script may have written the fields
  muscleWeight_ = std::clamp(muscleWeight_, 0.0f, 1.0f);

  bool limpNow = pinWeight_ < kLimpPin;
  if (limp_ && !limpNow) {
    limp_ = false;
    for (size_t i = 0; i < behaviours_.size(); ++i)
      if (RagdollBehaviour* b = behaviours_[i].get(); b && b->isActiveAndEnabled()) b->OnReactivate();
  }
  limp_ = limpNow;

  bool stale = drives_.size() != muscles.size();
  for (size_t i = 0; !stale && i < muscles.size(); ++i) stale = drives_[i].limb != muscles[i].limb;
  if (stale) Bind();
  if (settled_) {
    if (limp_) return;
    Unsettle();
  }

  float dt = Time::fixedDeltaTime();
  if (!(dt > 0)) return;
  if (dormant_) {
    dormantSeconds_ += dt;
    const float blend = std::max(0.0f, 1.0f - dormantSeconds_ / kDormantBlendSeconds);
    for (size_t i = 0; i < muscles.size(); ++i) FollowPose(i, dt, blend);
    return;
  }
  ApplyCost(pinWeight_ >= kStandingPin);
  // Most muscles keep full strength: their shares are worked out once per step.
  const Shares fullStrength{ShareOf(pinWeight_, dt), ShareOf(muscleWeight_, dt)};
  for (size_t i = 0; i < muscles.size(); ++i) DriveMuscle(i, dt, fullStrength);
  UpdateSettling(dt);
}

void RagdollController::UpdateSettling(float dt) {
  if (!limp_ || Time::time() - disturbedAt_ < kDisturbedSeconds || !LimbsStill()) {
    stillSeconds_ = 0;
    return;
  }
  stillSeconds_ += dt;
  if (stillSeconds_ >= kSettleSeconds) Settle();
}

bool RagdollController::LimbsStill() const {
  for (const Muscle& m : muscles) {
    const Rigidbody* limb = m.limb.get();
    if (!limb || limb->IsSleeping()) continue;
    if (limb->velocity().sqrMagnitude() > kSettleSpeed * kSettleSpeed ||
        limb->angularVelocity().sqrMagnitude() > kSettleSpin * kSettleSpin)
      return false;
  }
  return true;
}

void RagdollController::Settle() {
  if (settled_) return;
  if (dormant_) WakeLimbs();
  for (const Muscle& m : muscles) {
    Rigidbody* limb = m.limb.get();
    if (!limb) continue;
    limb->SetVelocity({});  // while still dynamic: a kinematic limb would take it as a push
    limb->SetAngularVelocity({});
    limb->SetCrowd(0);
    limb->SetKinematic(true);
    limb->Sleep();
  }
  settled_ = true;  // only now: the stops above are no pushes to wake it for
  appliedCost_ = -1;
}

void RagdollController::Unsettle() {
  settled_ = false;
  stillSeconds_ = 0;
  for (const Muscle& m : muscles)
    if (Rigidbody* limb = m.limb.get()) limb->SetKinematic(false);
  TargetsJumped();  // the pose moved on meanwhile: no speed is read from the jump
}

void RagdollController::ApplyCost(bool standing) {
  if (appliedCost_ == static_cast<int>(standing)) return;
  appliedCost_ = static_cast<int>(standing);
  for (const Drive& d : drives_) {
    if (Rigidbody* limb = d.limb.get()) limb->SetCrowd(standing ? crowd_ : 0);
    if (CharacterJoint* joint = d.joint.get()) joint->SetSolverIterations(standing ? kStandingIterations : 0);
  }
}

void RagdollController::SetDormant(bool dormant) {
  if (dormant == dormant_) return;
  if (dormant && (Time::time() - disturbedAt_ < kDisturbedSeconds || !HoldsPose())) return;
  if (dormant) {
    GoDormant();
  } else {
    WakeLimbs();
  }
}

bool RagdollController::HoldsPose() const {
  for (const Muscle& m : muscles)
    if (m.limb && pinWeight_ * m.pinStrength < kStandingPin) return false;
  return true;
}

void RagdollController::Disturb() {
  disturbedAt_ = Time::time();
  if (dormant_) WakeLimbs();
  if (settled_) Unsettle();
}

void RagdollController::GoDormant() {
  dormant_ = true;
  dormantSeconds_ = 0;
  if (drives_.size() != muscles.size()) Bind();
  for (size_t i = 0; i < muscles.size(); ++i) {
    Drive& d = drives_[i];
    Transform* target = muscles[i].target.get();
    Rigidbody* limb = muscles[i].limb.get();
    if (!target || !limb) continue;
    const Transform& t = limb->transform();
    d.blendOffset = t.position() - target->position();
    d.blendTurn = t.rotation() * Quaternion::Inverse(target->rotation());
    // A dormant body stands: other standing bodies pass through it, fallen ones meet it.
    limb->SetCrowd(crowd_);
    d.poseVelocity = Vector3{};
    d.onPose = false;
    limb->SetKinematic(true);
    limb->Sleep();
  }
  appliedCost_ = -1;
}

void RagdollController::WakeLimbs() {
  dormant_ = false;
  for (size_t i = 0; i < muscles.size(); ++i) {
    Rigidbody* limb = muscles[i].limb.get();
    if (!limb) continue;
    limb->SetKinematic(false);
    // Moving on as the pose moved in the last step (the pin carries on from there).
    limb->SetVelocity(drives_[i].poseVelocity);
  }
}

void RagdollController::FollowPose(size_t index, float dt, float blend) {
  const Muscle& m = muscles[index];
  Drive& d = drives_[index];
  Transform* target = m.target.get();
  Rigidbody* limb = m.limb.get();
  if (!target || !limb) {
    d.hasLast = false;
    return;
  }
  const Quaternion targetRot = target->rotation();
  Vector3 position = target->position();
  const Vector3 targetCom = position + targetRot * limb->centerOfMass();
  // A pose that holds still (a paused animator) leaves the limb where it already is: no
  // transform to dirty and no body to move.
  if (blend <= 0 && d.onPose && targetCom == d.lastTarget && targetRot == d.lastRotation) {
    d.poseVelocity = Vector3{};
    return;
  }
  d.onPose = blend <= 0;
  Quaternion rotation = targetRot;
  if (blend > 0) {
    position = position + d.blendOffset * blend;
    rotation = Quaternion::Slerp(Quaternion::identity(), d.blendTurn, blend) * targetRot;
  }
  limb->transform().SetPositionAndRotation(position, rotation);
  d.poseVelocity = d.hasLast ? (targetCom - d.lastTarget) / dt : Vector3{};
  d.lastTarget = targetCom;
  d.lastRotation = targetRot;
  d.hasLast = true;
}

void RagdollController::DriveMuscle(size_t index, float dt, const Shares& fullStrength) {
  const Muscle& m = muscles[index];
  Drive& d = drives_[index];
  Transform* target = m.target.get();
  Rigidbody* limb = m.limb.get();
  // A limp limb at rest stays so: the faint pin would only keep it awake.
  if (!target || !limb || !limb->isActiveAndEnabled() || (limp_ && limb->IsSleeping())) {
    d.hasLast = false;
    return;
  }

  const Quaternion targetRot = target->rotation();
  const Vector3 targetCom = target->position() + targetRot * limb->centerOfMass();
  Vector3 targetVelocity = d.hasLast ? (targetCom - d.lastTarget) / dt : Vector3{};
  Vector3 targetSpin = d.hasLast ? RotationVector(d.lastRotation, targetRot) / dt : Vector3{};
  d.lastTarget = targetCom;
  d.lastRotation = targetRot;
  d.hasLast = true;

  // A body held up never sleeps; a limp one may once it lies still.
  if (!limp_) limb->WakeUp();
  float pinShare = m.pinStrength == 1 ? fullStrength.pin : ShareOf(pinWeight_ * m.pinStrength, dt);
  if (pinShare > 0) {
    const Vector3 gap = targetCom - limb->worldCenterOfMass();
    Vector3 error = gap / dt + targetVelocity - limb->velocity();
    limb->AddForce(error * (pinShare * PinFalloff(gap.magnitude())), ForceMode::VelocityChange);
  }

  float muscle = std::clamp(muscleWeight_ * m.muscleStrength, 0.0f, 1.0f);
  CharacterJoint* joint = d.joint.get();
  Rigidbody* parentBody = joint ? joint->connectedBody.get() : nullptr;
  if (joint && parentBody) {
    Transform* parentTarget = d.parent >= 0 ? muscles[static_cast<size_t>(d.parent)].target.get() : nullptr;
    Quaternion parentRot = parentTarget ? parentTarget->rotation() : parentBody->transform().rotation();
    joint->SetTargetRotation(Quaternion::Inverse(parentRot) * targetRot);
    joint->SetDrive(muscle);
  } else if (float share = m.muscleStrength == 1 ? fullStrength.muscle : ShareOf(muscle, dt); share > 0 && !limp_) {
    Vector3 spin = limb->angularVelocity();
    Vector3 error = RotationVector(limb->transform().rotation(), targetRot) / dt + targetSpin - spin;
    limb->SetAngularVelocity(spin + error * share);
  }
}

void RagdollController::TargetsJumped() {
  for (Drive& d : drives_) d.hasLast = false;
}

void RagdollController::LimbCollision(int muscleIndex, const Collision& collision) {
  if (muscleIndex < 0 || static_cast<size_t>(muscleIndex) >= muscles.size()) return;
  // Limbs brushing each other are the ragdoll's own business, not a hit.
  for (const Muscle& m : muscles)
    if (m.limb && m.limb.get() == collision.rigidbody) return;
  // A dormant or settled limb only meets moving bodies: something runs into the ragdoll.
  if (dormant_ || settled_) Disturb();
  MuscleCollision event{muscleIndex, &collision};
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (RagdollBehaviour* b = behaviours_[i].get(); b && b->isActiveAndEnabled()) b->OnMuscleCollision(event);
}

}  // namespace packages
