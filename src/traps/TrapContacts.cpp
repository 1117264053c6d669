/*
 * Turns trigger and collision events into strikes on enemies, and shakes the camera for an effect
 * object. TrapHit and TrapKill both reduce an event to the other GameObject and let EnemyPartOf
 * filter it, so anything but a tagged enemy body part is ignored.
 */
#include "traps/TrapContacts.h"

#include "camera/GameCamera.h"
#include "common/TagManager.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
/// The enemy body part of an object tagged "Enemy", or nullptr.
EnemyBodyPart* EnemyPartOf(engine::GameObject& object) {
  return object.CompareTag(TagManager::TagEnemy) ? object.GetComponent<EnemyBodyPart>() : nullptr;
}

/// For a collision the other body's object decides, as for a trigger the collider's.
engine::GameObject* OtherOf(const engine::Collision& collision) {
  // Prefers the body's object, so contact with a child collider still resolves to the object
  // holding the rigidbody. The result is null when the collision names neither.
  if (collision.rigidbody) return &collision.rigidbody->gameObject();
  return collision.collider ? &collision.collider->gameObject() : nullptr;
}
}  // namespace

void TrapHit::SetParams(float time, engine::Vector3 push, float force) {
  timeTillDeath = time;
  pushVector = push;
  pushForce = force;
}

void TrapHit::Strike(engine::GameObject& other) {
  EnemyBodyPart* part = EnemyPartOf(other);
  if (!part) return;
  // Rotates the local push into world space and leaves its length as it is: with the trap yawed 90
  // degrees, (0, 0, 1) becomes (1, 0, 0).
  const engine::Vector3 direction = transform().rotation() * pushVector;
  // The push goes in first and the death follows through Kill, which receives the delay.
  part->GetHeavyHit(0, direction, pushForce);
  part->Kill(timeTillDeath);
}

void TrapHit::OnTriggerEnter(engine::Collider& other) { Strike(other.gameObject()); }

void TrapHit::OnCollisionEnter(const engine::Collision& collision) {
  if (engine::GameObject* other = OtherOf(collision)) Strike(*other);
}

void TrapKill::Strike(engine::GameObject& other) {
  if (EnemyBodyPart* part = EnemyPartOf(other)) part->Kill();
}

void TrapKill::OnTriggerEnter(engine::Collider& other) { Strike(other.gameObject()); }

void TrapKill::OnCollisionEnter(const engine::Collision& collision) {
  if (engine::GameObject* other = OtherOf(collision)) Strike(*other);
}

void TrapCameraShake::Start() {
  if (GameCamera* camera = GameCamera::Instance()) camera->Shake(kPower, kSeconds);
  // Removes the whole object when the shake ends, even if there was no camera, so nothing meant to
  // last beyond 1 s belongs on it.
  engine::Destroy(&gameObject(), kSeconds);
}

}  // namespace game
