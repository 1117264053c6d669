/*
 * Drives a turret directly, with no controller: turns restart on a timer, while the angle is
 * tested every frame. If either reference is empty, the timer stands still and `angle` keeps its
 * last value.
 */
#include "traps/MinigunTowerTest.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "traps/MinigunTower.h"

namespace game {

void MinigunTowerTest::Update() {
  MinigunTower* turret = tower.get();
  engine::GameObject* aimed = target.get();
  if (!turret || !aimed) return;
  const engine::Vector3 position = aimed->transform().position();
  timer += engine::Time::deltaTime();
  if (timer > kTurnInterval) {
    timer = 0;
    turret->LookAt(position, 1);
  }
  if (turret->GetAngle(position) < kFiringCone) turret->Shoot(position);
  angle = turret->GetAngle(position);
}

}  // namespace game
