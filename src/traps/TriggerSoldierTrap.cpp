/*
 * Runs a trap soldier that fires bursts at intervals while a listed enemy is left. Awake decides
 * once whether it is able to shoot, Start subscribes to the enemies' deaths, and Execute sets off
 * the attack, the change of look, the muzzle effect and the Shooting routine. RemoveEnemy and
 * Shooting share the enemies list: deaths shorten it, and once it is empty the soldier turns to
 * its stay animation.
 */
#include "traps/TriggerSoldierTrap.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "paint/PaintableSurface.h"

namespace game {

using engine::Vector3;

void TriggerSoldierTrap::Awake() {
  TrapCharacter::Awake();
  stay_ = FindTrigger("Stay");
  if (!surface) WarnMissing("no surface", "it keeps its grey look when it shoots");
  // Judged once: a clone without a body would never leave the muzzle.
  engine::GameObject* proto = prefabBullet.get();
  if (!proto)
    WarnMissing("no prefabBullet", "it fires no bullets");
  else if (!proto->GetComponent<engine::Rigidbody>())
    WarnMissing("a prefabBullet \"" + proto->name + "\" without a Rigidbody", "it fires no bullets");
  if (!shootPoint) WarnMissing("no shootPoint", "it fires no bullets");
  // FireBullet uses the clone's Rigidbody without a test and relies on this result.
  canShoot_ = proto && proto->GetComponent<engine::Rigidbody>() && shootPoint;
}

void TriggerSoldierTrap::Start() {
  for (const auto& enemy : enemies)
    if (enemy) enemy->OnDeath.AddListener(this, &TriggerSoldierTrap::RemoveEnemy);
}

void TriggerSoldierTrap::RemoveEnemy(EnemyBase* enemy) {
  // Removes every entry for this enemy, so one listed twice does not keep the soldier firing.
  std::erase_if(enemies, [enemy](const engine::Ref<Enemy>& e) { return e.get() == enemy; });
}

void TriggerSoldierTrap::Execute() {
  SetAttackTrigger();
  if (PaintableSurface* s = surface.get()) s->ReturnOriginalMap();
  SwitchEffectOff();
  if (engine::GameObject* fire = shootEffect.get()) fire->SetActive(true);
  StartRoutine(Shooting());
  StartRemoval();
}

// Bursts without an enemy count too: the loop makes maxShootsCount rounds, kBurstInterval apart,
// and ends. The prefab and the muzzle are tested again in each round because they may vanish
// during a wait.
engine::Routine TriggerSoldierTrap::Shooting() {
  for (int burst = 0; burst < maxShootsCount; ++burst) {
    // An enemy destroyed without dying can no more be fought than a dead one.
    std::erase_if(enemies, [](const engine::Ref<Enemy>& e) { return !e; });
    if (enemies.empty()) {
      if (engine::GameObject* fire = shootEffect.get()) fire->SetActive(false);
      SetTrigger(stay_);
    } else if (canShoot_ && prefabBullet && shootPoint) {
      for (int i = 0; i < bulletsPerShot; ++i) FireBullet(*prefabBullet, *shootPoint);
    }
    co_await engine::WaitForSeconds(kBurstInterval);
  }
}

void TriggerSoldierTrap::FireBullet(engine::GameObject& proto, engine::Transform& muzzle) {
  engine::GameObject* bullet = engine::Instantiate(proto, muzzle.position(), engine::Quaternion::identity());
  // The spread is added in the muzzle's own frame and then turned with it. At accuracy 1 the
  // bullet flies straight ahead; at 0.5 the offset is up to 0.25, and as the sum is not normalized
  // the speed varies too, from 0.75 to 1.25 times kBulletSpeed.
  const Vector3 local = Vector3::forward() + engine::Random::insideUnitSphere() * (0.5f * (1 - accuracy));
  bullet->GetComponent<engine::Rigidbody>()->SetVelocity(muzzle.rotation() * (local * kBulletSpeed));
}

}  // namespace game
