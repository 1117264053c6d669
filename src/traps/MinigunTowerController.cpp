/*
 * Aims a turret at scattered points around a target and lets it fire once its heading is close
 * enough. A bullet's collision or an activation arms the inherited trigger, whose Fire runs
 * AimStep. Both the turret and the target are resolved anew in each step, so losing either one
 * just makes the steps idle.
 */
#include "traps/MinigunTowerController.h"

#include "common/TagManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "traps/MinigunTower.h"

namespace game {

std::string MinigunTowerController::Problem(bool checkTarget) const {
  std::string problem;
  if (checkTarget && !target) problem = "no target: it never aims";
  // Looks the component up afresh because `tower` is filled only in Awake, and this check can be
  // called on an object before that.
  if (!gameObject().GetComponent<MinigunTower>())
    problem += (problem.empty() ? "" : "; ") + std::string("no MinigunTower on its object: it never aims");
  return problem;
}

void MinigunTowerController::Awake() {
  TimedTrigger::Awake();
  tower = GetComponent<MinigunTower>();
  if (std::string p = Problem(); !p.empty())
    engine::Log::Warning(engine::LogCategory::Game, "MinigunTowerController \"", gameObject().name, "\": ", p);
}

void MinigunTowerController::OnCollisionEnter(const engine::Collision& collision) {
  // Sets the flag directly instead of calling Activate. Colliders without a rigidbody are ignored.
  if (collision.rigidbody && collision.rigidbody->gameObject().CompareTag(TagManager::TagBullet)) activated = true;
}

void MinigunTowerController::AimStep() {
  MinigunTower* turret = tower.get();
  engine::GameObject* aimed = target.get();
  if (!turret || !aimed) return;
  // The scatter affects when the turret fires, not where: the turn and the angle test use
  // aimPoint, while the bullet is sent at centre.
  const engine::Vector3 centre = aimed->transform().position();
  const engine::Vector3 aimPoint = centre + engine::Random::insideUnitSphere() * kAimScatter;
  turret->LookAt(aimPoint, 1);
  // Measured before the turret moves: a shot needs the old heading to be close already.
  if (turret->GetAngle(aimPoint) < kFiringCone) turret->Shoot(centre);
}

}  // namespace game
