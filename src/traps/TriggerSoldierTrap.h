// A soldier standing grey in the level. Armed by its hitsForActivation-th activation, it
// takes its colours back, plays "Attack" and fires maxShootsCount bursts, one every 0.57 s,
// of bulletsPerShot bullets along its muzzle's forward axis (it does not aim: the animated
// shootPoint does). Once every enemy it fights has died, a burst fires nothing and sets
// "Stay" instead. The whole soldier is removed destroyTimer seconds after it starts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"
#include "traps/TrapCharacter.h"

namespace game {

class EnemyBase;
class Enemy;
class PaintableSurface;

class TriggerSoldierTrap : public TrapCharacter {
 public:
  engine::Ref<PaintableSurface> surface;
  engine::Ref<engine::GameObject> prefabBullet;  // template of the bullet; needs a Rigidbody
  engine::Ref<engine::Transform> shootPoint;     // the muzzle: world position and rotation
  engine::Ref<engine::GameObject> shootEffect;   // muzzle fire, on while shooting
  int32_t hitsForActivation = 2;                 // activations until armed; 1 or less: the first
  int32_t bulletsPerShot = 3;                    // 1 to 4
  float accuracy = 0.75f;                        // 0 to 1; 1 flies exactly along the muzzle
  int32_t maxShootsCount = 10;                   // bursts
  std::vector<engine::Ref<Enemy>> enemies;       // fought until all have died

  /// Seconds between bursts; units per second of every bullet.
  static constexpr float kBurstInterval = 0.57f, kBulletSpeed = 14;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("animator", &TriggerSoldierTrap::animator)
        .Field("surface", &TriggerSoldierTrap::surface)
        .Field("effect", &TriggerSoldierTrap::effect)
        .Field("prefabBullet", &TriggerSoldierTrap::prefabBullet)
        .Field("shootPoint", &TriggerSoldierTrap::shootPoint)
        .Field("shootEffect", &TriggerSoldierTrap::shootEffect)
        .Field("hitsForActivation", &TriggerSoldierTrap::hitsForActivation);
    TimedTrigger::DeclareFields(f);
    f.Field("timerCurrent", &TriggerSoldierTrap::timerCurrent)
        .Field("alreadyActivated", &TriggerSoldierTrap::alreadyActivated)
        .Field("bulletsPerShot", &TriggerSoldierTrap::bulletsPerShot)
        .Field("accuracy", &TriggerSoldierTrap::accuracy)
        .Field("maxShootsCount", &TriggerSoldierTrap::maxShootsCount)
        .Field("destroyTimer", &TriggerSoldierTrap::destroyTimer)
        .Field("enemies", &TriggerSoldierTrap::enemies);
  }

  TriggerSoldierTrap() : TrapCharacter(10) {}

  /// Drops a dead enemy from the list; subscribed to each listed enemy's OnDeath.
  void RemoveEnemy(EnemyBase* enemy);

  void Awake() override;
  void Start() override;

 private:
  bool CountActivation() override { return --hitsForActivation <= 0; }
  void Fire() override { Execute(); }
  void Execute();
  engine::Routine Shooting();
  void FireBullet(engine::GameObject& proto, engine::Transform& muzzle);

  engine::Animator::ParameterId stay_;
  bool canShoot_ = false;  // a usable bullet template and a muzzle
};

}  // namespace game
