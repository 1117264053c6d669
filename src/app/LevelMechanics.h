// The mechanics a level puts to use, read from its objects when it starts: the route's
// movement and finish types, the start weapon and the weapon boxes, the traps and generic
// triggers, explosives and breakables, the slicer, the big boss and tower, the enemy kinds,
// and the coins. Sorted names, for the level report and for checking a campaign's coverage:
//   ["boss", "breakable", "coin", "finish:CustomTime", "move:Jump", "trap:TriggerSoldierTrap", ...]
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {
class GameLevel;
}

namespace app {

class LevelMechanics {
 public:
  /// The mechanics of the level's objects (everything below the level's own object).
  static std::vector<std::string> Of(const game::GameLevel& level);
};

}  // namespace app
