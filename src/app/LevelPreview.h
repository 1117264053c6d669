// A top view of a level as a PNG, for level designers (--preview FILE.png): the ground and
// walls seen from above (lighter the higher), the route with its legs coloured by movement
// type (jumps dashed), the waypoints, the enemies with a line to the waypoint that waits
// for them, the traps and the coins. The route runs up the picture (+z up, +x right).
//
// Colours: Run white, Walk green, Sit purple, Jump yellow (dashed), Slide cyan, Fly blue,
// Fall red, WallRun magenta; waypoints white dots, enemies red, traps orange, coins gold.
#pragma once

#include <string>

namespace game {
class GameLevel;
}

namespace app {

class LevelPreview {
 public:
  /// Draws level (after its first frame, so its route and enemies are registered) and writes
  /// it to file; false with why on a write failure.
  static bool Write(const game::GameLevel& level, const std::string& file, std::string& why);
};

}  // namespace app
