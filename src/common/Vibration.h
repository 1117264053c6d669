// The game's vibration pulses: a short buzz on a kill, a strong one on an explosion and on
// the player being hit. Each honours the player's vibrationOn setting (PlayerSettings.h) at
// the moment it is asked for; where no device can vibrate it does nothing (engine Haptics).
#pragma once

namespace game {

enum class VibrationPulse { Kill, Explosion, PlayerHit };

class Vibration {
 public:
  /// Plays the pulse; false when the setting is off or nothing vibrated.
  static bool Play(VibrationPulse pulse);
};

}  // namespace game
