/*
 * Names the boss's animations, hides a stop's marker when the level runs and fires the stop's
 * triggers when the boss calls for it.
 */
#include "enemies/EnemyBigBossWaypoint.h"

#include "engine/core/Transform.h"

namespace game {

std::span<const engine::EnumEntry<EnemyBigBossAnimation>> EnumValueNames(EnemyBigBossAnimation) {
  using A = EnemyBigBossAnimation;
  static constexpr engine::EnumEntry<A> e[] = {
      {"Walk", A::Walk},       {"Idle", A::Idle},       {"AttackHorizontal", A::AttackHorizontal},
      {"AttackVertical", A::AttackVertical},            {"AttackVerticalSlow", A::AttackVerticalSlow},
      {"Punch", A::Punch},     {"Uppercut", A::Uppercut}, {"Lazer", A::Lazer},
      {"Threat", A::Threat},   {"Die", A::Die},         {"None", A::None}};
  return e;
}

void EnemyBigBossWaypoint::Start() {
  engine::Transform* m = transform().Find("Model");
  model = m ? &m->gameObject() : nullptr;
  if (engine::GameObject* marker = model.get()) marker->SetActive(false);
}

// The game:: qualifier is needed: inside the class the plain name finds this member, which takes
// no arguments, and hides the free function.
void EnemyBigBossWaypoint::UseTriggers() { game::UseTriggers(activateTriggers, deactivateTriggers); }

}  // namespace game
