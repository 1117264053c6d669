/*
 * Walks a loaded object tree from its root and appends a problem for each trap component whose
 * fields could not work in play. CheckTrapData starts Walk, which finishes one object and then
 * recurses into its children, lengthening the path by one name per level. At each object the
 * numeric ranges come first, then the links to other objects, judged by the helpers here or by the
 * component's own Problem(). An empty string means no fault throughout, so only non-empty texts
 * reach the shared problems list.
 */
#include "traps/TrapDataCheck.h"

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldRanges.h"
#include "engine/physics/Rigidbody.h"
#include "traps/Breakable.h"
#include "traps/CollideExplosion.h"
#include "traps/Explosion.h"
#include "traps/ExplosionTrigger.h"
#include "traps/MinigunBullet.h"
#include "traps/MinigunTower.h"
#include "traps/MinigunTowerController.h"
#include "traps/TrapBullet.h"
#include "traps/TrapContacts.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerCameraShaker.h"
#include "traps/TriggerExplosion.h"
#include "traps/TriggerPaintExplosion.h"
#include "traps/TriggerSoldierTrap.h"
#include "traps/TriggerSound.h"
#include "traps/TriggerTrapGiant.h"
#include "traps/TriggerTrapHitAdd.h"
#include "traps/ZodoziBarrelTrap.h"

namespace game {
namespace {

// Asks the object's T, if it has one, for its own Problem() and files the text under the given
// type name. It serves the types whose Problem() takes no argument; those that must know whether
// they sit on the root are asked in Walk.
template <class T>
void CheckOne(engine::GameObject& o, const char* type, const std::string& file, const std::string& path,
              engine::LoadErrors& problems) {
  if (auto* c = o.GetComponent<T>())
    if (std::string p = c->Problem(); !p.empty()) problems.Add({file, path, std::string(type) + ": " + p});
}

// Both faults can hold at once and are joined into one entry: a trap without parts and with
// hitsToActivate -1 yields "no TrapPart below it: shots cannot wake it; hitsToActivate -1 is below
// 0".
std::string ActivatorProblem(engine::GameObject& o, const TrapsActivator& trap) {
  std::string problem;
  // The same search that TrapsActivator::Awake runs, so check and game agree on which parts belong
  // to the trap. With true the search does not stop at this object's own activator.
  if (TrapsActivator::FindTrapParts(o.transform(), /*ignoreTrapActivator=*/true).empty())
    problem = "no TrapPart below it: shots cannot wake it";
  if (trap.hitsToActivate < 0)
    problem += (problem.empty() ? "" : "; ") + std::string("hitsToActivate ") + std::to_string(trap.hitsToActivate) +
               " is below 0";
  return problem;
}

// The two bullet faults exclude each other, since a missing prefab has no body to look for; a
// missing muzzle is added to either. The closing words are appended only when something was found,
// so a working soldier still returns an empty string.
std::string SoldierProblem(const TriggerSoldierTrap& soldier) {
  const engine::GameObject* bullet = soldier.prefabBullet.get();
  std::string problem;
  if (!bullet) problem = "no prefabBullet";
  else if (!bullet->GetComponent<engine::Rigidbody>()) problem = "prefabBullet \"" + bullet->name + "\" has no Rigidbody";
  if (!soldier.shootPoint) problem += (problem.empty() ? "" : "; ") + std::string("no shootPoint");
  return problem.empty() ? problem : problem + ": it fires no bullets";
}

// Drops empty problems, so a caller can pass a checker's result straight through without testing
// it.
void Add(const std::string& file, const std::string& path, const char* type, const std::string& problem,
         engine::LoadErrors& problems) {
  if (!problem.empty()) problems.Add({file, path, std::string(type) + ": " + problem});
}

// Times, counts and reaches of the traps: negative durations and counts, and reaches that
// touch nothing, are never meant.
void CheckRanges(engine::GameObject& o, const std::string& file, const std::string& path, engine::LoadErrors& problems) {
  // Binds a checker to this object's file and path, so the lines below name only the type and its
  // fields. AtLeast accepts the bound itself and Above does not: a timer of 0 passes, a radius of
  // 0 is reported.
  const auto ranges = [&](const std::string& type) { return engine::FieldRanges(problems, file, path, type); };
  // Fields of a base class are reported under the type the data names.
  std::vector<TimedTrigger*> timed;
  // Collects every timed trigger, not just the first, because one object may carry several and
  // each has its own timer.
  o.GetComponents(timed);
  for (const TimedTrigger* t : timed) ranges(t->type().name).AtLeast("timer", t->timer, 0);
  if (auto* e = o.GetComponent<Explosion>()) ranges("Explosion").AtLeast("_triggerTime", e->_triggerTime, 0);
  if (auto* e = o.GetComponent<ExplosionTrigger>()) ranges("ExplosionTrigger").AtLeast("_explosionDelay", e->_explosionDelay, 0);
  if (auto* e = o.GetComponent<TriggerExplosion>())
    ranges("TriggerExplosion").Above("radius", e->radius, 0).AtLeast("timerBeforeExplosion", e->timerBeforeExplosion, 0);
  if (auto* b = o.GetComponent<MinigunBullet>()) ranges("MinigunBullet").Above("speed", b->speed, 0).Above("lifetime", b->lifetime, 0);
  if (auto* b = o.GetComponent<TrapBullet>()) ranges("TrapBullet").Above("lifeTime", b->lifeTime, 0);
  if (auto* t = o.GetComponent<TrapsActivator>()) ranges("TrapsActivator").AtLeast("activationTime", t->activationTime, 0);
  if (auto* t = o.GetComponent<TriggerCameraShaker>()) ranges("TriggerCameraShaker").AtLeast("shakeDuration", t->shakeDuration, 0);
  if (auto* t = o.GetComponent<TriggerPaintExplosion>())
    ranges("TriggerPaintExplosion")
        .Above("paintStartRadius", t->paintStartRadius, 0)
        .Above("paintFinalRadius", t->paintFinalRadius, 0)
        .Above("paintLifetime", t->paintLifetime, 0);
  if (auto* t = o.GetComponent<TrapCharacter>()) ranges(t->type().name).AtLeast("destroyTimer", t->destroyTimer, 0);
  // 0 bullets or 0 bursts pass, since the loops in Shooting then simply do not run. The upper
  // limit on bulletsPerShot matters because a burst spawns all its bullets without a wait between
  // them. FireBullet scales its spread by 1 - accuracy, which is why accuracy is held to 0-1.
  if (auto* t = o.GetComponent<TriggerSoldierTrap>())
    ranges("TriggerSoldierTrap")
        .Within("bulletsPerShot", t->bulletsPerShot, 0, kMaxBulletsPerShot)
        .AtLeast("maxShootsCount", t->maxShootsCount, 0)
        .Within("accuracy", t->accuracy, 0, 1);
  if (auto* t = o.GetComponent<TriggerSound>()) ranges("TriggerSound").AtLeast("soundsPlayDelay", t->soundsPlayDelay, 0);
  if (auto* t = o.GetComponent<TrapHit>()) ranges("TrapHit").AtLeast("timeTillDeath", t->timeTillDeath, 0);
  if (auto* t = o.GetComponent<TriggerTrapHitAdd>()) ranges("TriggerTrapHitAdd").AtLeast("timeTillDeath", t->timeTillDeath, 0);
  if (auto* t = o.GetComponent<ZodoziBarrelTrap>()) ranges("ZodoziBarrelTrap").Above("radius", t->radius, 0).AtLeast("timer", t->timer, 0);
}

// Visits the parent before its children, so problems come in tree order. From an empty parentPath,
// a root "Level" with a child "Barrel" gives "/Level" and then "/Level/Barrel".
void Walk(engine::GameObject& o, const std::string& parentPath, bool isRoot, const std::string& file,
          engine::LoadErrors& problems) {
  const std::string path = parentPath + "/" + o.name;
  CheckRanges(o, file, path, problems);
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
  // isRoot is false from here down: objects below the root are already placed, so their tower
  // controllers are asked for a target and their breakables for their layout.
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path, false, file, problems);
}

}  // namespace

// The empty parent path makes the root's own path begin with a single slash.
void CheckTrapData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems) {
  Walk(root, "", true, file, problems);
}

}  // namespace game
