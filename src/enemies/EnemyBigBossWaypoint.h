// One stop of the big boss's scripted route. Its position and rotation are where the boss
// stands on arrival; reachTime is how long the leg to it takes. On arrival the boss may wait,
// plays finishAnimation and fires this stop's triggers: that is how its attacks (a camera
// shake, a push, an enemy explosion) reach the world. Its child "Model" is an editing marker,
// hidden at its first frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/WaypointTrigger.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"

namespace game {

/// What the boss plays; Threat and None play nothing.
enum class EnemyBigBossAnimation : int32_t {
  Walk = 0, Idle = 1, AttackHorizontal = 2, AttackVertical = 3, AttackVerticalSlow = 4, Punch = 5,
  Uppercut = 6, Lazer = 7, Threat = 8, Die = 9, None = 10
};
std::span<const engine::EnumEntry<EnemyBigBossAnimation>> EnumValueNames(EnemyBigBossAnimation);

class EnemyBigBossWaypoint : public engine::Component {
 public:
  float reachTime = 1;       // seconds from the previous stop to this one; 0: a jump in one frame
  float finishWaitTime = 0;  // seconds of wait on arrival; 0 or less walks straight on
  EnemyBigBossAnimation finishAnimation = EnemyBigBossAnimation::None;
  std::vector<engine::Ref<WaypointTrigger>> activateTriggers;
  std::vector<engine::Ref<WaypointTrigger>> deactivateTriggers;

  engine::Ref<engine::GameObject> model;  // child "Model", found and hidden at the first frame

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("reachTime", &EnemyBigBossWaypoint::reachTime)
        .Field("finishWaitTime", &EnemyBigBossWaypoint::finishWaitTime)
        .Field("finishAnimation", &EnemyBigBossWaypoint::finishAnimation)
        .Field("activateTriggers", &EnemyBigBossWaypoint::activateTriggers)
        .Field("deactivateTriggers", &EnemyBigBossWaypoint::deactivateTriggers);
  }

  float ReachTime() const { return reachTime; }
  float FinishWaitTime() const { return finishWaitTime; }
  EnemyBigBossAnimation FinishAnimation() const { return finishAnimation; }

  /// The boss arrived: activates activateTriggers in order, then deactivates deactivateTriggers.
  void UseTriggers();

  void Start() override;
};

}  // namespace game
