// One hit zone of an enemy (head, torso, pelvis, a hand or a foot): a collider tagged
// "Enemy" on the layer EnemyBodyCollider. Bullets, traps and explosions find it through
// physics and reach its enemy through the operations below, which forward to the enemy.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class Enemy;

/// Which zone a part is. It does not change the damage; Head and Pelvis parts steer the
/// ragdoll variant.
enum class EnemyBodyPartType : int32_t { Head = 0, Body = 1, Pelvis = 2, Hand = 3, Foot = 4 };
std::span<const engine::EnumEntry<EnemyBodyPartType>> EnumValueNames(EnemyBodyPartType);

class EnemyBodyPart : public engine::Component {
 public:
  /// Set by the enemy when it collects its parts on its first frame.
  engine::Ref<Enemy> enemy;
  /// The body that moves this zone: the part's own, else the one its collider is attached
  /// to (a bone without a body moves with its parent's). Found at creation.
  engine::Ref<engine::Rigidbody> rigidbody;
  /// The part's own collider, found at creation.
  engine::Ref<engine::Collider> collider;
  EnemyBodyPartType bodyPartType = EnemyBodyPartType::Body;  // designer-set per part

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("bodyPartType", &EnemyBodyPart::bodyPartType);
  }

  EnemyBodyPartType BodyPartType() const { return bodyPartType; }
  engine::Rigidbody* Rigidbody() const;
  engine::Collider* Collider() const;

  /// Sets the enemy; also takes the collider's body now if Awake found none yet.
  void Init(Enemy* owner);

  // Each forwards to the enemy and does nothing while the part has none.
  /// A hit on this zone: the enemy's GetHit with this part (damage in hit points).
  void GetHit(float damage, engine::Vector3 direction, float explosionForce);
  /// A whole-body hit that knocks the enemy down.
  void GetHeavyHit(float damage, engine::Vector3 direction, float explosionForce);
  /// Kills the enemy at once.
  void Kill();
  /// Knocks the enemy down now and kills it `time` seconds later (scaled time), whatever
  /// hits it meanwhile. The delay ends early only if this part's object goes away.
  void Kill(float time);
  /// Knocks the enemy down.
  void Fall();

  void Awake() override;

 private:
  engine::Routine KillAfter(float time);
};

}  // namespace game
