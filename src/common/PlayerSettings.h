// The player's choices from the settings screen, readable by any room without a reference.
// The game loads them from the preference store beside the account before the first level;
// until then (and in tests) they hold the defaults below.
#pragma once

namespace game {

struct PlayerSettingsValues {
  bool soundOn = true;
  float musicVolume = 0.6f;  // 0..1
  bool vibrationOn = true;
  /// Turns off hit-stop, slow motion and camera kicks and pushes: the game's outcome never
  /// depends on them.
  bool reduceMotion = false;
  bool showFrameRate = false;
};

class PlayerSettings {
 public:
  /// The live values; the settings screen writes them, everything else reads them.
  static PlayerSettingsValues& Current() {
    static PlayerSettingsValues values;
    return values;
  }
};

}  // namespace game
