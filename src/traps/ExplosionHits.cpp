/*
 * Turns a collider's tag into one of three reactions and supplies the screen, vibration, camera
 * and spawn effects that go with a blast. StrikeByTag passes explosive targets on to SetOff, which
 * plays their clip directly or through a routine started on the owner. No state is kept here:
 * logging a problem only once relies on a flag that the caller holds.
 */
#include "traps/ExplosionHits.h"

#include <cmath>
#include <sstream>

#include "camera/GameCamera.h"
#include "common/TagManager.h"
#include "common/Vibration.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "traps/Breakable.h"
#include "ui/UIScreenEffects.h"

namespace game::explosion_hits {

namespace {

void PlayDefaultClip(engine::GameObject& target) {
  if (auto* animation = target.GetComponent<engine::Animation>()) animation->Play();
}

// Holds a Ref across the wait because the target may be destroyed meanwhile. It is resolved only
// after the delay, and a null result ends the routine without playing anything.
engine::Routine PlayDefaultClipAfter(engine::Ref<engine::GameObject> target, float delay) {
  co_await engine::WaitForSeconds(delay);
  if (engine::GameObject* o = target.get()) PlayDefaultClip(*o);
}

}  // namespace

void StrikeByTag(engine::Component& owner, engine::Collider& collider, float delay) {
  engine::GameObject& target = collider.gameObject();
  if (target.CompareTag(TagManager::TagBreakable)) {
    if (auto* breakable = target.GetComponent<Breakable>()) breakable->ActivateBreakable();
  } else if (target.CompareTag(TagManager::TagEnemy)) {
    auto* part = target.GetComponent<EnemyBodyPart>();
    // The enemy is reached through the struck body part, and the part's own reference may be empty
    // too. Either gap leaves enemy null and no hit is made.
    if (Enemy* enemy = part ? part->enemy.get() : nullptr) enemy->GetHitAllBody(kDamage, engine::Vector3{}, kEnemyPush);
  } else if (target.CompareTag(TagManager::TagExplosively)) {
    SetOff(owner, target, delay);
  }
}

void SetOff(engine::Component& owner, engine::GameObject& target, float delay) {
  // Tested before the delay is looked at, so a target with nothing to play never costs a routine.
  if (!target.GetComponent<engine::Animation>()) return;
  if (delay <= 0) return PlayDefaultClip(target);
  owner.StartRoutine(PlayDefaultClipAfter(&target, delay));
}

void SplashAndShake(bool shake) {
  if (UIScreenEffects* screen = UIScreenEffects::Instance()) screen->ShowPaintEffect();
  Vibration::Play(VibrationPulse::Explosion);
  if (!shake) return;
  if (GameCamera* camera = GameCamera::Instance()) camera->Shake(kShakePower, kShakeSeconds);
}

void SpawnEffect(const engine::Ref<engine::GameObject>& effect, engine::Vector3 position) {
  if (engine::GameObject* proto = effect.get()) engine::Instantiate(*proto, position, engine::Quaternion::identity());
}

bool ReportProblem(const char* component, const engine::GameObject& object, const std::string& problem,
                   const char* outcome, bool* onceFlag) {
  if (problem.empty()) return false;
  // Without a flag every call logs. With one, the first problem logs and sets it; later calls stay
  // quiet but still return true, so callers can keep using the result to stop.
  if (!onceFlag || !*onceFlag)
    engine::Log::Error(engine::LogCategory::Game, component, " on \"", object.name, "\": ", problem, "; ", outcome);
  if (onceFlag) *onceFlag = true;
  return true;
}

std::string RadiusProblem(const char* field, float radius) {
  // The finite test is needed beside the comparison because infinity is also above 0. A radius of
  // 5 gives an empty string, while 0 gives "_triggerRadius 0 must be above 0" for that field.
  if (std::isfinite(radius) && radius > 0) return {};
  std::ostringstream o;
  o << field << " " << radius << " must be above 0";
  return o.str();
}

}  // namespace game::explosion_hits
