// One point of a level's route: how the player travels to it, which enemies must die
// before it may set off towards it, how long to wait after that, and which triggers to
// switch when the player reaches it. Its position and rotation are the point's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/EnemyBase.h"
#include "common/WaypointTrigger.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"

namespace game {

enum class WaypointType : int32_t { Sit = 0, Walk = 1, Jump = 2, Slide = 3, Run = 4, Fly = 5, Fall = 6, WallRun = 7 };
/// DefaultSpeed: the movement type's speed; CustomSpeed: finishValue units per second;
/// CustomTime: the segment takes finishValue seconds.
enum class WaypointFinishType : int32_t { DefaultSpeed = 0, CustomSpeed = 1, CustomTime = 2 };

std::span<const engine::EnumEntry<WaypointType>> EnumValueNames(WaypointType);
std::span<const engine::EnumEntry<WaypointFinishType>> EnumValueNames(WaypointFinishType);

class Waypoint : public engine::Component {
 public:
  WaypointType wayPointType = WaypointType::Run;
  WaypointFinishType finishType = WaypointFinishType::DefaultSpeed;
  float finishValue = 1;
  float waitTime = 1;  // seconds after the enemy list became empty
  bool ShowModelInGame = false;
  std::vector<engine::Ref<EnemyBase>> enemies;
  std::vector<engine::Ref<WaypointTrigger>> activateTriggers;
  std::vector<engine::Ref<WaypointTrigger>> deactivateTriggers;

  // Run time.
  float waitTimeCurrent = 0;
  bool availableForMove = false;
  engine::Ref<engine::GameObject> model;  // child "Model"

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("wayPointType", &Waypoint::wayPointType)
        .Field("finishType", &Waypoint::finishType)
        .Field("finishValue", &Waypoint::finishValue)
        .Field("waitTime", &Waypoint::waitTime)
        .Field("ShowModelInGame", &Waypoint::ShowModelInGame)
        .Field("enemies", &Waypoint::enemies)
        .Field("activateTriggers", &Waypoint::activateTriggers)
        .Field("deactivateTriggers", &Waypoint::deactivateTriggers);
  }

  WaypointType WayPointType() const { return wayPointType; }
  WaypointFinishType FinishType() const { return finishType; }
  float FinishValue() const { return finishValue; }
  bool AvailableForMove() const { return availableForMove; }

  /// The player reached this waypoint: activate, then deactivate, the listed triggers.
  void UseTriggers();

  void Awake() override;
  void Update() override;

 private:
  void RemoveEnemy(EnemyBase* enemy);
  void ApplyModelVisibility();
};

/// A level's route, in order; the level and its player hold the same list.
using WaypointList = std::vector<engine::Ref<Waypoint>>;

}  // namespace game
