// Anything a waypoint (or the level's start list, a trap, a bullet...) can switch on and
// off: traps, explosions, sounds, object switches, the boss.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class WaypointTrigger : public engine::Component {
 public:
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

using WaypointTriggerList = std::vector<engine::Ref<WaypointTrigger>>;

/// Activates every trigger of on, in order, then deactivates every trigger of off; missing
/// entries are skipped. Works on copies, since a trigger may change the lists while it runs.
inline void UseTriggers(WaypointTriggerList on, WaypointTriggerList off) {
  for (const auto& t : on)
    if (t) t->Activate();
  for (const auto& t : off)
    if (t) t->Deactivate();
}

}  // namespace game
