// A set-piece blast that kills every enemy within explosionRadius with a whole-body hit and
// throws them towards its centre (bent by additionalDirection), unlike the trap blasts that
// throw outwards. It acts only when told: Explode(), or a clip event "Explode" on its object
// (so a level switches on an object whose Animation plays the blast).
//
// Enemies are found by their root colliders (LayerEnemyWalkCollider); an enemy found through
// several colliders is hit once per collider. A collider whose body carries no Enemy is
// skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyExplosion : public engine::Component {
 public:
  float explosionForce = 0;          // push strength handed to each hit (Enemy::GetHitAllBody)
  float explosionRadius = 0;         // m, above 0
  engine::Vector3 additionalDirection;  // added to each unit direction towards the centre

  /// Damage of each hit: kills any enemy of default health.
  static constexpr float kDamage = 1000;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("explosionForce", &EnemyExplosion::explosionForce)
        .Field("explosionRadius", &EnemyExplosion::explosionRadius)
        .Field("additionalDirection", &EnemyExplosion::additionalDirection);
  }

  /// Hits and throws the enemies in reach. With a bad radius it logs once and does nothing.
  void Explode();
  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void OnAnimationEvent(const std::string& function) override;

 private:
  std::vector<engine::Collider*> hits_;  // reused by every blast
  bool reported_ = false;
};

}  // namespace game
