// Anything a waypoint (or the level's start list, a trap, a bullet...) can switch on and
// off: traps, explosions, sounds, object switches, the boss.
#pragma once

#include "engine/core/Component.h"

namespace game {

class WaypointTrigger : public engine::Component {
 public:
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

}  // namespace game
