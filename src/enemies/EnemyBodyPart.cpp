#include "enemies/EnemyBodyPart.h"

#include "enemies/Enemy.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

std::span<const engine::EnumEntry<EnemyBodyPartType>> EnumValueNames(EnemyBodyPartType) {
  using T = EnemyBodyPartType;
  static constexpr engine::EnumEntry<T> e[] = {
      {"Head", T::Head}, {"Body", T::Body}, {"Pelvis", T::Pelvis}, {"Hand", T::Hand}, {"Foot", T::Foot}};
  return e;
}

void EnemyBodyPart::Awake() {
  rigidbody = GetComponent<engine::Rigidbody>();
  collider = GetComponent<engine::Collider>();
  if (!rigidbody.get())
    if (engine::Collider* own = collider.get()) rigidbody = own->attachedRigidbody();
}

engine::Rigidbody* EnemyBodyPart::Rigidbody() const { return rigidbody.get(); }
engine::Collider* EnemyBodyPart::Collider() const { return collider.get(); }

void EnemyBodyPart::Init(Enemy* owner) {
  enemy = owner;
  // A collider joins its body when it is enabled, which may come after this part's Awake
  // (the components of an object wake one by one); by the enemy's first frame it has.
  if (!rigidbody.get())
    if (engine::Collider* own = collider.get()) rigidbody = own->attachedRigidbody();
}

void EnemyBodyPart::GetHit(float damage, engine::Vector3 direction, float explosionForce) {
  if (Enemy* e = enemy.get()) e->GetHit(this, direction, damage, explosionForce);
}

void EnemyBodyPart::GetHeavyHit(float damage, engine::Vector3 direction, float explosionForce) {
  if (Enemy* e = enemy.get()) e->GetHitAllBody(damage, direction, explosionForce);
}

void EnemyBodyPart::Kill() {
  if (Enemy* e = enemy.get()) e->SetState(EnemyState::Die);
}

void EnemyBodyPart::Kill(float time) {
  Enemy* e = enemy.get();
  if (!e) return;
  e->SetState(EnemyState::Fall);
  StartRoutine(KillAfter(time));
}

void EnemyBodyPart::Fall() {
  if (Enemy* e = enemy.get()) e->SetState(EnemyState::Fall);
}

engine::Routine EnemyBodyPart::KillAfter(float time) {
  co_await engine::WaitForSeconds(time);
  // Hits meanwhile do not cancel it; a dead enemy refuses the request anyway.
  if (Enemy* e = enemy.get()) e->SetState(EnemyState::Die);
}

}  // namespace game
