/*
 * Runs the boss as a small state machine over a list of stops. Awake resolves the model, the
 * animation triggers and the route, Start puts the boss on the first stop, and Update then moves
 * it or counts down a wait, depending on state. WalkStep blends between two neighbouring stops and
 * hands a finished leg to CompleteLeg, which may switch to Wait until WaitStep walks on. Hits come
 * in through GetHit, which changes the face and finally calls Die; neither step acts in that
 * state.
 */
#include "enemies/EnemyBigBoss.h"

#include <algorithm>

#include "common/ProjectSettings.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using engine::Vector3;

std::span<const engine::EnumEntry<EnemyBigBossState>> EnumValueNames(EnemyBigBossState) {
  using S = EnemyBigBossState;
  // Static storage is required: the returned span only points at this array.
  static constexpr engine::EnumEntry<S> e[] = {
      {"Walk", S::Walk}, {"Wait", S::Wait}, {"Pause", S::Pause}, {"Die", S::Die}};
  return e;
}

void EnemyBigBoss::Warn(const char* problem, const char* outcome) const {
  engine::Log::Warning(engine::LogCategory::Game, "EnemyBigBoss \"", gameObject().name, "\" ", problem, ": ", outcome);
}

void EnemyBigBoss::Awake() {
  engine::Transform* m = transform().Find("Model");
  model = m;
  animator = m ? m->gameObject().GetComponent<engine::Animator>() : nullptr;
  if (!m)
    Warn("has no \"Model\" child", "it moves without animation");
  else if (!animator)
    Warn("has no Animator on \"Model\"", "it moves without animation");
  // Parameter names resolve once: every later animation is an index. Threat and None
  // play nothing, so the controller need not have them.
  if (engine::Animator* a = animator.get())
    for (const auto& [name, value] : EnumValueNames(EnemyBigBossAnimation{}))
      if (value != EnemyBigBossAnimation::Threat && value != EnemyBigBossAnimation::None)
        triggers_[static_cast<int>(value)] = a->FindParameter(name);
  if (!face) Warn("has no face", "its expression never changes");
  CollectWaypoints();
}

// Child order is route order. A child without the stop component is left out, so indices count
// stops, not children.
void EnemyBigBoss::CollectWaypoints() {
  waypoints.clear();
  engine::Transform* parent = waypointsParent.get();
  if (!parent) return Warn("has no waypointsParent", "it stands where it was placed");
  for (engine::Transform* child : parent->children()) {
    if (auto* stop = child->gameObject().GetComponent<EnemyBigBossWaypoint>())
      waypoints.emplace_back(stop);
    else
      engine::Log::Warning(engine::LogCategory::Game, "EnemyBigBoss \"", gameObject().name, "\": stop \"",
                           child->gameObject().name, "\" has no EnemyBigBossWaypoint; the route skips it");
  }
  if (waypoints.empty()) Warn("has no stops under its waypointsParent", "it stands where it was placed");
}

void EnemyBigBoss::Start() {
  if (waypoints.empty() || !waypoints.front()) return;
  engine::Transform& first = waypoints.front()->transform();
  transform().SetPositionAndRotation(first.position(), first.rotation());
}

void EnemyBigBoss::Update() {
  WalkStep();
  WaitStep();
}

// Progress grows by frame time over ReachTime: with 2 seconds and frames of 0.5 it reads 0.25,
// 0.5, 0.75, 1, and the leg completes at 1.25, since exactly 1 is not yet past the end.
void EnemyBigBoss::WalkStep() {
  if (state != EnemyBigBossState::Walk) return;
  const int last = static_cast<int>(waypoints.size()) - 1;
  // With no stops last is -1 and with one it is 0, so both cases return before any indexing.
  if (waypointNumber >= last) return;  // at the end it stays, in whatever state it is
  EnemyBigBossWaypoint* from = waypoints[waypointNumber].get();
  EnemyBigBossWaypoint* to = waypoints[waypointNumber + 1].get();
  if (!from || !to) return;
  waypointProgress += engine::Time::deltaTime() / to->ReachTime();
  // The overshoot is clamped, so the last frame of a leg lands on the stop and not beyond it.
  const float t = engine::Mathf::Clamp01(waypointProgress);
  // Both ends are read anew each frame, so a stop that moves takes the leg with it.
  const Vector3 a = from->transform().position(), b = to->transform().position();
  transform().SetPositionAndRotation(a + (b - a) * t,
                                     engine::Quaternion::Lerp(from->transform().rotation(), to->transform().rotation(), t));
  if (waypointProgress > 1) CompleteLeg(*to);
}

void EnemyBigBoss::CompleteLeg(EnemyBigBossWaypoint& reached) {
  // The wait comes before the finish animation because Wait itself requests Idle; the stop's own
  // animation is then requested on top of it.
  if (reached.FinishWaitTime() > 0) Wait(reached.FinishWaitTime());
  if (reached.FinishAnimation() != EnemyBigBossAnimation::None) PlayAnimation(reached.FinishAnimation());
  reached.UseTriggers();
  waypointNumber += 1;
  // Time beyond the end of the leg is dropped, not carried into the next one.
  waypointProgress = 0;
}

// Runs after WalkStep in the same Update, so the arrival frame already counts towards the wait,
// and the boss moves again one frame after Walk is called here.
void EnemyBigBoss::WaitStep() {
  if (state != EnemyBigBossState::Wait) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime >= waitTime) Walk();
}

void EnemyBigBoss::Activate() { Walk(); }
void EnemyBigBoss::Deactivate() { Pause(); }

void EnemyBigBoss::Walk() {
  state = EnemyBigBossState::Walk;
  stateTime = 0;
  PlayAnimation(EnemyBigBossAnimation::Walk);
}

// waypointNumber and waypointProgress are kept, so Walk resumes in mid-leg. A wait that was
// interrupted is not resumed: Walk goes straight on.
void EnemyBigBoss::Pause() {
  state = EnemyBigBossState::Pause;
  stateTime = 0;
  PlayAnimation(EnemyBigBossAnimation::Idle);
}

void EnemyBigBoss::Wait(float seconds) {
  waitTime = seconds;
  state = EnemyBigBossState::Wait;
  stateTime = 0;
  PlayAnimation(EnemyBigBossAnimation::Idle);
}

void EnemyBigBoss::PlayAnimation(EnemyBigBossAnimation animation) {
  engine::Animator* a = animator.get();
  // This test must precede the lookup: None is 10, the size of triggers_, and the slot for Threat
  // is never filled.
  if (!a || animation == EnemyBigBossAnimation::Threat || animation == EnemyBigBossAnimation::None) return;
  const auto id = [this](EnemyBigBossAnimation x) { return triggers_[static_cast<int>(x)]; };
  a->SetTrigger(id(animation));
  // Walk and Idle cancel each other's pending trigger, so the last one asked for wins.
  if (animation == EnemyBigBossAnimation::Walk) a->ResetTrigger(id(EnemyBigBossAnimation::Idle));
  if (animation == EnemyBigBossAnimation::Idle) a->ResetTrigger(id(EnemyBigBossAnimation::Walk));
}

// From 20 lives the fifth hit leaves 15, the tenth 10 and the twentieth 0.
void EnemyBigBoss::GetHit() {
  life -= 1;
  if (life == kIrritatedLife) SetFace(EnemyFaceType::Irritation);
  if (life == kBruisedLife) SetFace(EnemyFaceType::IrritationFingal);
  if (life <= 0) {
    SetFace(EnemyFaceType::Death2);
    Die();
  }
}

void EnemyBigBoss::Die() {
  // Hits on a dead boss come back here through GetHit, so the death steps must not repeat.
  if (state == EnemyBigBossState::Die) return;
  UseTriggers({}, deactivateOnDeath);
  state = EnemyBigBossState::Die;
  PlayAnimation(EnemyBigBossAnimation::Die);
  ApplyDeadLook();
}

void EnemyBigBoss::SetFace(EnemyFaceType faceType) {
  if (EnemyFace* f = face.get()) f->SetFace(faceType);
}

std::vector<engine::MeshRenderer*> EnemyBigBoss::FindRenderers(engine::Transform& t) {
  std::vector<engine::MeshRenderer*> renderers;
  // Inactive objects are included so that a part shown later already has the dead look.
  t.gameObject().GetComponentsInChildren(renderers, /*includeInactive=*/true);
  return renderers;
}

void EnemyBigBoss::ApplyDeadLook() {
  const MaterialAsset& dead = ProjectSettings::MaterialEnemyDead();
  if (!dead) return;
  // Hair is not set apart: only the faces keep their colours.
  for (engine::MeshRenderer* renderer : FindRenderers(transform())) {
    if (renderer->CompareTag(TagManager::TagEnemyFace)) continue;
    // A mesh can have several material slots, and each must be replaced or part of it would keep
    // its old look.
    const int slots = static_cast<int>(renderer->sharedMaterials().size());
    for (int slot = 0; slot < slots; ++slot) renderer->SetMaterial(slot, dead);
  }
}

}  // namespace game
