// Vibration of the device in the player's hand: a phone's motor or a game pad's rumble.
// Game code asks for a pulse; the front end installs the motor that plays it (the windowed
// platform installs SDL's, see engine/platform/SdlHapticMotor.h). Without a motor, as in
// headless runs and tests, or with one that finds no device, a pulse does nothing.
//
//   Haptics::Rumble(0.6f, 0.08f);   // a short, medium pulse; false when nothing vibrated
//
// Main thread only.
#pragma once

#include <memory>

namespace engine {

/// What plays pulses on a device. Implementations never fail outward: no device is false.
class HapticMotor {
 public:
  virtual ~HapticMotor() = default;
  /// strength 0-1, seconds in (0, Haptics::kMaxSeconds]; true when a device took the pulse.
  virtual bool Rumble(float strength, float seconds) = 0;
};

class Haptics {
 public:
  /// Longest pulse. Unit: s.
  static constexpr float kMaxSeconds = 1.0f;

  /// Plays one pulse: strength clamped into 0-1, seconds into 0-kMaxSeconds. A pulse of
  /// no strength or no length, or no motor installed, does nothing and gives false.
  static bool Rumble(float strength, float seconds);
  /// Makes motor the one pulses go to (nullptr: none); the previous one is closed.
  static void Install(std::unique_ptr<HapticMotor> motor);
  /// The installed motor or nullptr; valid until the next Install.
  static HapticMotor* motor();
};

}  // namespace engine
