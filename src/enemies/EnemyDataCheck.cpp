/*
 * Walks an object tree and collects data problems in the enemy components it finds, without
 * changing the objects. CheckEnemyData starts the recursion; Walk builds each object's path, has
 * CheckRanges test the numbers, then asks BossProblem and the explosion itself for set-up faults.
 * Everything ends up in the caller's one LoadErrors.
 */
#include "enemies/EnemyDataCheck.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "enemies/EnemyExplosion.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldRanges.h"

namespace game {
namespace {

// Returns all the boss's faults as one text, empty if there are none. The wording matches the
// warnings the boss logs at creation, so change both together.
std::string BossProblem(engine::GameObject& o, const EnemyBigBoss& boss, bool isScene) {
  std::string problem;
  // Puts "; " between entries only, so two faults read "first; second".
  const auto add = [&problem](const char* p) { problem += (problem.empty() ? "" : "; ") + std::string(p); };
  if (!o.transform().Find("Model")) add("no \"Model\" child: it moves without animation");
  if (!boss.face) add("no face: its expression never changes");
  // The route is judged only in a scene; elsewhere a boss without one is not reported.
  if (!isScene) return problem;
  if (const engine::Transform* route = boss.waypointsParent.get(); !route) {
    add("no waypointsParent: it stands where it was placed");
  } else {
    bool anyStop = false;
    // One real stop is enough; children that lack the component do not count as a fault here.
    for (engine::Transform* child : route->children())
      anyStop = anyStop || child->gameObject().GetComponent<EnemyBigBossWaypoint>();
    if (!anyStop) add("no stops under its waypointsParent: it stands where it was placed");
  }
  return problem;
}

// Health, speeds, reaches and times: an enemy born dead, moving backwards or waiting a
// negative time is never meant. A stop's finishWaitTime may be negative (walk straight on).
void CheckRanges(engine::GameObject& o, const std::string& file, const std::string& path, engine::LoadErrors& problems) {
  if (auto* e = o.GetComponent<Enemy>())
    engine::FieldRanges(problems, file, path, e->type().name)  // EnemyRagdoll's too
        .Above("Health", e->Health, 0)
        .AtLeast("WalkSpeed", e->WalkSpeed, 0)
        .AtLeast("WalkDistance", e->WalkDistance, 0)
        .AtLeast("RunSpeed", e->RunSpeed, 0)
        .AtLeast("RunDistance", e->RunDistance, 0)
        .AtLeast("AttackDistance", e->AttackDistance, 0)
        .AtLeast("AttackTime", e->AttackTime, 0);
  if (auto* r = o.GetComponent<EnemyRagdoll>())
    engine::FieldRanges(problems, file, path, "EnemyRagdoll")
        .AtLeast("physicalDistance", r->physicalDistance, 0)
        .AtLeast("animateDistance", r->animateDistance, 0);
  // Zero is refused as well as negative values, since life is the number of hits left.
  if (auto* boss = o.GetComponent<EnemyBigBoss>()) engine::FieldRanges(problems, file, path, "EnemyBigBoss").Above("life", boss->life, 0);
  if (auto* stop = o.GetComponent<EnemyBigBossWaypoint>())
    engine::FieldRanges(problems, file, path, "EnemyBigBossWaypoint").AtLeast("reachTime", stop->reachTime, 0);
}

// Parents are checked before their children. The path grows with the depth: a root "Level" with a
// child "Boss" reports "/Level/Boss".
void Walk(engine::GameObject& o, const std::string& parentPath, const std::string& file, bool isScene,
          engine::LoadErrors& problems) {
  const std::string path = parentPath + "/" + o.name;
  CheckRanges(o, file, path, problems);
  if (auto* boss = o.GetComponent<EnemyBigBoss>())
    if (std::string p = BossProblem(o, *boss, isScene); !p.empty()) problems.Add({file, path, "EnemyBigBoss: " + p});
  if (auto* blast = o.GetComponent<EnemyExplosion>())
    if (std::string p = blast->Problem(); !p.empty()) problems.Add({file, path, "EnemyExplosion: " + p});
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path, file, isScene, problems);
}

}  // namespace

// The empty parent path makes each reported path begin with a slash and the root's name.
void CheckEnemyData(engine::GameObject& root, const std::string& file, bool isScene, engine::LoadErrors& problems) {
  Walk(root, "", file, isScene, problems);
}

}  // namespace game
