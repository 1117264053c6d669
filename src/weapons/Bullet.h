// The player's projectile: a small body launched in a straight line. Each physics step it
// looks one and a half steps ahead; the first ground, trap or enemy-body surface it would
// reach is its impact, which hits the enemy body part, fires the waypoint triggers on the
// hit object, shows the impact effect and removes the bullet. It also collects coins it
// flies through, and dies unseen when its lifetime runs out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class PlayerBase;

class Bullet : public engine::Component {
 public:
  engine::Ref<engine::GameObject> prefabEffect;  // impact effect, optional
  bool active = true;                            // false: contacts are ignored (the ray still works)
  float speed = 10;                              // units per second
  float damage = 1;
  float explosionForce = 100;
  float paintRadiusModifier = 1;
  float paintTimeModifier = 1;
  float lifetime = 3;  // seconds

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("prefabEffect", &Bullet::prefabEffect)
        .Field("active", &Bullet::active)
        .Field("speed", &Bullet::speed)
        .Field("damage", &Bullet::damage)
        .Field("explosionForce", &Bullet::explosionForce)
        .Field("paintRadiusModifier", &Bullet::paintRadiusModifier)
        .Field("paintTimeModifier", &Bullet::paintTimeModifier)
        .Field("lifetime", &Bullet::lifetime);
  }

  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Vector3 velocity;          // launch velocity: the hit direction
  engine::Vector3 currentPosition;   // at the latest physics step
  engine::Vector3 previousPosition;  // at the step before (the spawn point at first)
  engine::Ref<PlayerBase> player;

  static constexpr float kLookAheadSteps = 1.5f;

  /// Launches: faces direction and flies along it at speed.
  void SetDirection(engine::Vector3 direction);
  void SetPlayer(PlayerBase* p);
  /// The layers a bullet's impact is found on.
  static uint32_t ImpactLayers();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  /// The look-ahead ray of a physics step: the surface the bullet will reach before the
  /// next step is its impact.
  void LookAhead();
  /// The impact, in order: the target's paint explosion (or the "No PaintTrigger script"
  /// line), a hit on its trap part, the enemy hit, the target's waypoint triggers, the
  /// impact effect and removal.
  /// Runs once whichever path (ray or collision) found it.
  void Impact(engine::Vector3 point, engine::Collider& collider);
  void Deactivate();
  void Die();

  bool impacted_ = false;
};

}  // namespace game
