// Haptics on SDL: the first haptic device that can rumble (a phone's vibrator, a pad's
// motor through SDL's haptic API), else the first game controller with rumble. SDL's
// haptic and game-controller subsystems start at the first pulse, not before, and the
// devices are looked for then, once: a run that starts with none stays silent (a pad
// plugged in later is not seen). No device, or a subsystem that will not start, makes every
// pulse a no-op that returns false; one info line says so.
#pragma once

#include "engine/input/Haptics.h"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace engine {

class SdlHapticMotor : public HapticMotor {
 public:
  SdlHapticMotor() = default;
  ~SdlHapticMotor() override;
  SdlHapticMotor(const SdlHapticMotor&) = delete;
  SdlHapticMotor& operator=(const SdlHapticMotor&) = delete;

  bool Rumble(float strength, float seconds) override;
  /// A device was found (looks for one when it has not yet).
  bool hasDevice();

 private:
  void FindDevice();

  bool searched_ = false;
  bool hapticStarted_ = false;
  bool controllerStarted_ = false;
  _SDL_Haptic* haptic_ = nullptr;               // owned: closed on destruction
  _SDL_GameController* controller_ = nullptr;   // owned: closed on destruction
};

}  // namespace engine
