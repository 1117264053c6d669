#include "traps/TrapDataCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "traps/Breakable.h"
#include "traps/CollideExplosion.h"
#include "traps/Explosion.h"
#include "traps/MinigunTower.h"
#include "traps/MinigunTowerController.h"
#include "traps/ExplosionTrigger.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerExplosion.h"
#include "traps/TriggerSoldierTrap.h"
#include "traps/TriggerTrapGiant.h"

namespace game {
namespace {

template <class T>
void CheckOne(engine::GameObject& o, const char* type, const std::string& file, const std::string& path,
              engine::LoadErrors& problems) {
  if (auto* c = o.GetComponent<T>())
    if (std::string p = c->Problem(); !p.empty()) problems.Add({file, path, std::string(type) + ": " + p});
}

std::string ActivatorProblem(engine::GameObject& o, const TrapsActivator& trap) {
  std::string problem;
  if (TrapsActivator::FindTrapParts(o.transform(), /*ignoreTrapActivator=*/true).empty())
    problem = "no TrapPart below it: shots cannot wake it";
  if (trap.hitsToActivate < 0)
    problem += (problem.empty() ? "" : "; ") + std::string("hitsToActivate ") + std::to_string(trap.hitsToActivate) +
               " is below 0";
  return problem;
}

std::string SoldierProblem(const TriggerSoldierTrap& soldier) {
  const engine::GameObject* bullet = soldier.prefabBullet.get();
  std::string problem;
  if (!bullet) problem = "no prefabBullet";
  else if (!bullet->GetComponent<engine::Rigidbody>()) problem = "prefabBullet \"" + bullet->name + "\" has no Rigidbody";
  if (!soldier.shootPoint) problem += (problem.empty() ? "" : "; ") + std::string("no shootPoint");
  return problem.empty() ? problem : problem + ": it fires no bullets";
}

void Add(const std::string& file, const std::string& path, const char* type, const std::string& problem,
         engine::LoadErrors& problems) {
  if (!problem.empty()) problems.Add({file, path, std::string(type) + ": " + problem});
}

void Walk(engine::GameObject& o, const std::string& parentPath, bool isRoot, const std::string& file,
          engine::LoadErrors& problems) {
  const std::string path = parentPath + "/" + o.name;
  if (auto* trap = o.GetComponent<TrapsActivator>()) Add(file, path, "TrapsActivator", ActivatorProblem(o, *trap), problems);
  if (auto* soldier = o.GetComponent<TriggerSoldierTrap>())
    Add(file, path, "TriggerSoldierTrap", SoldierProblem(*soldier), problems);
  if (auto* giant = o.GetComponent<TriggerTrapGiant>(); giant && !giant->explosion)
    Add(file, path, "TriggerTrapGiant", "no explosion: it strikes without a blast", problems);
  CheckOne<Explosion>(o, "Explosion", file, path, problems);
  CheckOne<ExplosionTrigger>(o, "ExplosionTrigger", file, path, problems);
  CheckOne<CollideExplosion>(o, "CollideExplosion", file, path, problems);
  CheckOne<TriggerExplosion>(o, "TriggerExplosion", file, path, problems);
  CheckOne<MinigunTower>(o, "MinigunTower", file, path, problems);
  // A template's tower is aimed where it is placed.
  if (auto* controller = o.GetComponent<MinigunTowerController>())
    Add(file, path, "MinigunTowerController", controller->Problem(/*checkTarget=*/!isRoot), problems);
  if (auto* b = o.GetComponent<Breakable>())
    if (std::string p = b->Problem(/*checkLayout=*/!isRoot); !p.empty()) problems.Add({file, path, "Breakable: " + p});
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path, false, file, problems);
}

}  // namespace

void CheckTrapData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems) {
  Walk(root, "", true, file, problems);
}

}  // namespace game
