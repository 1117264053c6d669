#include "weapons/Bullet.h"

#include "camera/GameFeel.h"
#include "common/PlayerBase.h"
#include "common/TagManager.h"
#include "common/WaypointTrigger.h"
#include "effects/HitFlash.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "paint/PaintTrigger.h"
#include "paint/PaintableTrapShader.h"
#include "traps/TrapPart.h"
#include "weapons/Coin.h"

namespace game {

using engine::Vector3;

uint32_t Bullet::ImpactLayers() {
  return TagManager::Mask(TagManager::LayerGround) | TagManager::Mask(TagManager::LayerTrap) |
         TagManager::Mask(TagManager::LayerEnemyBodyCollider);
}

void Bullet::SetPlayer(PlayerBase* p) { player = p; }

void Bullet::Awake() {
  rigidBody = GetComponent<engine::Rigidbody>();
  // The first step's earlier position is where the bullet was made, not the world origin.
  currentPosition = previousPosition = transform().position();
}

void Bullet::SetDirection(Vector3 direction) {
  transform().SetRotation(engine::Quaternion::LookRotation(direction));
  velocity = direction.normalized() * speed;
  if (engine::Rigidbody* body = rigidBody.get()) body->SetVelocity(velocity);
}

void Bullet::Update() {
  lifetime -= engine::Time::deltaTime();
  if (lifetime <= 0) Die();
}

void Bullet::FixedUpdate() {
  previousPosition = currentPosition;
  currentPosition = transform().position();
  LookAhead();
}

void Bullet::LookAhead() {
  engine::Rigidbody* body = rigidBody.get();
  if (!body || impacted_) return;
  Vector3 v = body->velocity();
  float reach = v.magnitude() * engine::Time::fixedDeltaTime() * kLookAheadSteps;
  engine::RaycastHit hit;
  if (reach > 0 && engine::Physics::Raycast(transform().position(), v, reach, ImpactLayers(), hit,
                                            engine::QueryTriggers::Ignore))
    Impact(hit.point, *hit.collider);
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
  if (!active || !collision.collider) return;
  if (!(ImpactLayers() & TagManager::Mask(collision.collider->gameObject().layer()))) return;
  Vector3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  Impact(point, *collision.collider);
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
  if (!active || !other.gameObject().CompareTag(TagManager::TagCoin)) return;
  engine::Rigidbody* body = other.attachedRigidbody();
  Coin* coin = body ? body->GetComponent<Coin>() : nullptr;
  if (coin && coin->Use())
    if (PlayerBase* p = player.get()) p->PickUpCoin();
}

void Bullet::Impact(Vector3 point, engine::Collider& collider) {
  if (impacted_) return;
  impacted_ = true;
  engine::GameObject& target = collider.gameObject();
  if (auto* paint = target.GetComponent<PaintTrigger>())
    paint->CreatePaintExplosion(point, previousPosition, paintRadiusModifier, paintTimeModifier, transform().rotation());
  else
    engine::Log::Info(engine::LogCategory::Game, "No PaintTrigger script");
  if (auto* trapPart = target.GetComponent<TrapPart>()) {
    trapPart->GetHit();
    // The fill look rises with the hits, from where they land.
    if (auto* fillLook = target.GetComponent<PaintableTrapShader>())
      fillLook->CreatePaintExplosion(point, point, 1, paintRadiusModifier);
  }
  if (auto* part = target.GetComponent<EnemyBodyPart>())
    if (Enemy* enemy = part->enemy.get()) {
      const bool wasAlive = enemy->state != EnemyState::Die && enemy->Health > 0;
      enemy->GetHit(part, velocity, damage, explosionForce);
      // The feel of the hit: the struck part flashes; a hit that takes the last health
      // through the head (the enemy dies at its next frame) is a headshot.
      if (wasAlive) {
        if (HitFlash* flash = HitFlash::Instance()) flash->Flash(target);
        if (enemy->Health <= 0 && part->BodyPartType() == EnemyBodyPartType::Head)
          if (GameFeel* feel = GameFeel::Instance()) feel->Headshot(point);
      }
    }
  // Destruction is deferred to the end of the frame, so the pointers outlive the calls; the
  // list is empty, and allocates nothing, for the usual target without triggers.
  std::vector<WaypointTrigger*> triggers;
  target.GetComponents(triggers);
  for (WaypointTrigger* t : triggers) t->Activate();
  Deactivate();
}

void Bullet::Deactivate() {
  if (engine::GameObject* effect = prefabEffect.get())
    engine::Instantiate(*effect, transform().position(), engine::Quaternion::identity());
  Die();
}

void Bullet::Die() { engine::Destroy(&gameObject()); }

}  // namespace game
