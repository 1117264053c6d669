// A minigun tower's round: launched by SetDirection, it flies straight, and the first
// collider tagged "EnemyBigBoss" to enter its trigger volume takes one hit on the boss of
// its body (EnemyBigBoss::GetHit); the round then shows explosionPrefab and is removed.
// Everything else it passes through. It is removed when its lifetime runs out.
//
// Needs a Rigidbody (without gravity, usually) and a trigger collider on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

class MinigunBullet : public engine::Component {
 public:
  engine::Ref<engine::GameObject> explosionPrefab;  // effect template shown at the hit, optional
  float speed = 25;                                  // m/s
  float lifetime = 3;                                // seconds left before removal

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("explosionPrefab", &MinigunBullet::explosionPrefab)
        .Field("speed", &MinigunBullet::speed)
        .Field("lifetime", &MinigunBullet::lifetime);
  }

  engine::Ref<engine::Rigidbody> rigidBody;  // its own, found at creation

  /// Faces direction (any length but zero) and flies along it at speed.
  void SetDirection(engine::Vector3 direction);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool spent_ = false;  // it has hit the boss: a second collider in the same step is not a second hit
};

}  // namespace game
