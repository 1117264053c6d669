/*
 * Four independent components that share no state, each driven by its own engine callbacks.
 * StopParticles also runs a routine: Update plays the effects on request, while the routine begun
 * in Start waits and then pauses them.
 */
#include "effects/EffectHelpers.h"

#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void GameEffect::Update() {
  lifetime -= engine::Time::deltaTime();
  if (lifetime <= 0) engine::Destroy(&gameObject());
}

namespace {
engine::Routine FreezeLater(StopParticles& owner) {
  // The routine runs once, counted from Start, so effects played after its pause are not paused
  // again.
  co_await engine::WaitForSeconds(StopParticles::kFreezeAfter);
  for (const auto& p : owner.particle)
    if (p) p->Pause();
}
}  // namespace

void StopParticles::Start() { StartRoutine(FreezeLater(*this)); }

void StopParticles::Update() {
  if (!particlesPlaying) return;
  for (const auto& p : particle)
    if (p) p->Play();
  // Clearing the request gives one Play per request instead of one every frame.
  particlesPlaying = false;
}

void DisableOnStart::Awake() { gameObject().SetActive(false); }

void StopObjectAnim::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(TagManager::TagEnemy)) return;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

}  // namespace game
