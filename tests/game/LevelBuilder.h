// Builds level scenes in code: a GameLevel root with its LevelCore groups, a route, enemies
// and coins, and the PrefabManager with a player template.
#pragma once

#include <string>
#include <vector>

#include "common/EnemyBase.h"
#include "common/PrefabManager.h"
#include "common/Waypoint.h"
#include "engine/core/World.h"
#include "level/GameLevel.h"
#include "player/Player.h"
#include "weapons/Coin.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSocket.h"

namespace game_testing {

using engine::GameObject;
using engine::Vector3;

/// Records Activate/Deactivate calls into a shared log.
class RecordingTrigger : public game::WaypointTrigger {
 public:
  // Not owned, and null until the test sets it. Both methods dereference it without a check, so
  // assign it before the trigger can fire. Triggers given the same vector show their order
  // relative to each other.
  std::vector<std::string>* log = nullptr;
  void Activate() override { log->push_back(gameObject().name + ".Activate"); }
  void Deactivate() override { log->push_back(gameObject().name + ".Deactivate"); }
};

/// A live PrefabManager whose player template has a socket, a camera point and a pistol.
inline game::PrefabManager& MakePrefabs(engine::World& w) {
  GameObject* player = w.CreateDormantObject("Player");
  player->SetTag("Player");
  player->AddComponent<game::Player>();
  GameObject* socket = w.CreateDormantObject("WeaponSocket", &player->transform());
  socket->AddComponent<game::WeaponSocket>();
  w.CreateDormantObject("CameraPoint", &player->transform());
  GameObject* pistol = w.CreateDormantObject("Pistol");
  pistol->AddComponent<game::Weapon>();
  auto* prefabs = w.CreateDormantObject("Prefabs")->AddComponent<game::PrefabManager>();
  prefabs->prefabPlayer = player;
  prefabs->prefabWeaponPistol = pistol;
  // The manager goes live only once both prefab fields are filled, so whatever it does on going
  // live finds them. The player and the pistol are left dormant because they serve as templates.
  w.MakeLive(prefabs->gameObject());
  return *prefabs;
}

/// A dormant level tree; call Live() when it is complete.
class LevelBuilder {
 public:
  // Keeps a reference to the world, which must therefore outlive the builder.
  explicit LevelBuilder(engine::World& w, std::string name = "Level") : w_(w) {
    root = w.CreateDormantObject(std::move(name));
    root->SetTag("GameLevel");
    level = root->AddComponent<game::GameLevel>();
    GameObject* core = w.CreateDormantObject("LevelCore", &root->transform());
    // These names are the valid arguments for Group, AddEnemy and AddCoin, which look a group up
    // by its path under LevelCore.
    for (const char* group : {"Platforms", "Waypoints", "Enemies", "Effects", "Coins"})
      w.CreateDormantObject(group, &core->transform());
  }

  // The type describes the leg that ends at this waypoint: a Jump added at z 44 after a waypoint
  // at z 34 jumps the stretch from 34 to 44. The first waypoint is where the route starts, so
  // tests leave its type at the default. Objects are named W0, W1 and so on in call order, the
  // same order as in the waypoints vector.
  game::Waypoint* AddWaypoint(Vector3 pos, game::WaypointType type = game::WaypointType::Run,
                              game::WaypointFinishType finish = game::WaypointFinishType::DefaultSpeed,
                              float finishValue = 1, float waitTime = 0) {
    GameObject* o = w_.CreateDormantObject("W" + std::to_string(waypoints.size()), Group("Waypoints"));
    o->transform().SetPosition(pos);
    w_.CreateDormantObject("Model", &o->transform());
    auto* wp = o->AddComponent<game::Waypoint>();
    wp->wayPointType = type;
    wp->finishType = finish;
    wp->finishValue = finishValue;
    wp->waitTime = waitTime;
    waypoints.push_back(wp);
    return wp;
  }
  // The number in the name counts enemies over every group, so names stay unique within one
  // builder even when groups are mixed.
  game::EnemyBase* AddEnemy(const char* group = "Enemies") {
    GameObject* o = w_.CreateDormantObject("Enemy" + std::to_string(enemies.size()), Group(group));
    auto* e = o->AddComponent<game::EnemyBase>();
    enemies.push_back(e);
    return e;
  }
  // Coins all share one name and are not recorded in the builder, so keep the returned pointer if
  // the test needs that coin again.
  game::Coin* AddCoin(const char* group = "Coins") {
    return w_.CreateDormantObject("Coin", Group(group))->AddComponent<game::Coin>();
  }
  // Searches from this level's own root, so a second builder in the same world gets its own
  // groups.
  engine::Transform* Group(const char* name) { return root->transform().Find(std::string("LevelCore/") + name); }
  game::GameLevel& Live() {
    w_.MakeLive(*root);
    return *level;
  }

  // Plain pointers to objects made by the world. The builder frees none of them, and they are of
  // use only while the world keeps the level.
  GameObject* root;
  game::GameLevel* level;
  std::vector<game::Waypoint*> waypoints;
  std::vector<game::EnemyBase*> enemies;

 private:
  engine::World& w_;
};

}  // namespace game_testing
