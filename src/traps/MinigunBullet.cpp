/*
 * Moves a round by giving its rigidbody one velocity, then waits for either the lifetime countdown
 * or a boss contact to destroy it. SetDirection depends on Awake having found the rigidbody;
 * without one the object turns but gets no velocity.
 */
#include "traps/MinigunBullet.h"

#include "common/TagManager.h"
#include "enemies/EnemyBigBoss.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void MinigunBullet::Awake() {
  rigidBody = GetComponent<engine::Rigidbody>();
  if (!rigidBody)
    engine::Log::Warning(engine::LogCategory::Game, "MinigunBullet \"", gameObject().name,
                         "\" has no Rigidbody: it does not fly");
}

void MinigunBullet::SetDirection(engine::Vector3 direction) {
  transform().SetRotation(engine::Quaternion::LookRotation(direction, engine::Vector3::up()));
  // Normalizing keeps the distance to the target out of the speed: a direction of (0, 0, 10) at
  // speed 25 gives (0, 0, 25).
  if (engine::Rigidbody* body = rigidBody.get()) body->SetVelocity(direction.normalized() * speed);
}

void MinigunBullet::Update() {
  lifetime -= engine::Time::deltaTime();
  if (lifetime <= 0) engine::Destroy(&gameObject());
}

void MinigunBullet::OnTriggerEnter(engine::Collider& other) {
  if (spent_ || !other.CompareTag(TagManager::TagEnemyBigBoss)) return;
  // The tagged collider may sit on a child object, so the boss is looked up on the body that owns
  // the collider. If none is found, the round flies on unspent.
  engine::Rigidbody* body = other.attachedRigidbody();
  EnemyBigBoss* boss = body ? body->GetComponent<EnemyBigBoss>() : nullptr;
  if (!boss) return;
  spent_ = true;
  boss->GetHit();
  if (engine::GameObject* effect = explosionPrefab.get())
    engine::Instantiate(*effect, transform().position(), engine::Quaternion::identity());
  engine::Destroy(&gameObject());
}

}  // namespace game
