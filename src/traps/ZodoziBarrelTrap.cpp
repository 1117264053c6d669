/*
 * Runs a barrel from idle through lit to destroyed, with activated telling the first two apart. A
 * bullet's contact calls Light, Update then counts the fuse down, and Explode plays the effects,
 * switches the triggers, hits the enemies in range and destroys the object.
 */
#include "traps/ZodoziBarrelTrap.h"

#include "audio/AudioManager.h"
#include "common/GameLevelBase.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "traps/ExplosionHits.h"

namespace game {

void ZodoziBarrelTrap::OnCollisionEnter(const engine::Collision& collision) {
  // The tag is read from the colliding rigidbody's object, so a contact without a rigidbody does
  // not light the barrel.
  if (!activated && collision.rigidbody && collision.rigidbody->gameObject().CompareTag(TagManager::TagBullet)) Light();
}

void ZodoziBarrelTrap::Light() {
  activated = true;
  if (GameLevelBase* level = GameLevelBase::Current()) level->CountTrapActivated();
  if (engine::GameObject* s = sparks.get()) s->SetActive(true);
}

void ZodoziBarrelTrap::Update() {
  // If activated is already true in the loaded fields, the fuse burns without Light: no activation
  // is counted and the sparks are not switched on.
  if (!activated) return;
  // A timer of 2 at 0.016 s a frame lasts about 125 frames; a timer of 0 or less explodes in the
  // first Update after lighting.
  timer -= engine::Time::deltaTime();
  if (timer <= 0) Explode();
}

void ZodoziBarrelTrap::Explode() {
  activated = false;  // once: the object goes at the end of the frame
  const engine::Vector3 position = transform().position();
  if (PrefabManager* prefabs = PrefabManager::Instanse())
    explosion_hits::SpawnEffect(prefabs->prefabParticleNukeExplosion, position);
  if (AudioManager* audio = AudioManager::instance()) audio->Play("explosion");
  SwitchTriggers();
  HitEnemiesInRadius();
  explosion_hits::SplashAndShake();
  engine::Destroy(&gameObject());
}

void ZodoziBarrelTrap::SwitchTriggers() {
  // Copies: a switched trigger may change these lists while it runs.
  const auto on = activateTriggers;
  const auto off = deactivateTriggers;
  for (const auto& t : on)
    if (t) t->Activate();
  for (const auto& t : off)
    if (t) t->Deactivate();
}

void ZodoziBarrelTrap::HitEnemiesInRadius() {
  const engine::Vector3 position = transform().position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius,
                                                            TagManager::Mask(TagManager::LayerEnemyWalkCollider))) {
    engine::Rigidbody* body = c->attachedRigidbody();
    Enemy* enemy = body ? body->GetComponent<Enemy>() : nullptr;
    if (!enemy) continue;
    // Direction only: an enemy offset by (3, 0, 4) gives (0.6, 0, 0.8), so the force passed on
    // does not weaken with distance.
    const engine::Vector3 away = (body->transform().position() - position).normalized();
    enemy->GetHitAllBody(explosion_hits::kDamage, away, force);
  }
}

}  // namespace game
