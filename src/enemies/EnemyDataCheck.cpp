#include "enemies/EnemyDataCheck.h"

#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "enemies/EnemyExplosion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

std::string BossProblem(engine::GameObject& o, const EnemyBigBoss& boss, bool isScene) {
  std::string problem;
  const auto add = [&problem](const char* p) { problem += (problem.empty() ? "" : "; ") + std::string(p); };
  if (!o.transform().Find("Model")) add("no \"Model\" child: it moves without animation");
  if (!boss.face) add("no face: its expression never changes");
  if (!isScene) return problem;
  if (const engine::Transform* route = boss.waypointsParent.get(); !route) {
    add("no waypointsParent: it stands where it was placed");
  } else {
    bool anyStop = false;
    for (engine::Transform* child : route->children())
      anyStop = anyStop || child->gameObject().GetComponent<EnemyBigBossWaypoint>();
    if (!anyStop) add("no stops under its waypointsParent: it stands where it was placed");
  }
  return problem;
}

void Walk(engine::GameObject& o, const std::string& parentPath, const std::string& file, bool isScene,
          engine::LoadErrors& problems) {
  const std::string path = parentPath + "/" + o.name;
  if (auto* boss = o.GetComponent<EnemyBigBoss>())
    if (std::string p = BossProblem(o, *boss, isScene); !p.empty()) problems.Add({file, path, "EnemyBigBoss: " + p});
  if (auto* blast = o.GetComponent<EnemyExplosion>())
    if (std::string p = blast->Problem(); !p.empty()) problems.Add({file, path, "EnemyExplosion: " + p});
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path, file, isScene, problems);
}

}  // namespace

void CheckEnemyData(engine::GameObject& root, const std::string& file, bool isScene, engine::LoadErrors& problems) {
  Walk(root, "", file, isScene, problems);
}

}  // namespace game
