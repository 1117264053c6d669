/*
 * Plays rumble pulses through one SDL device, chosen on first use. Rumble and hasDevice both go
 * through the one-time search in FindDevice, which leaves at most one of the two device pointers
 * set, and Rumble picks its SDL call by which one that is.
 */
#include "engine/platform/SdlHapticMotor.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

SdlHapticMotor::~SdlHapticMotor() {
  // Devices close before their subsystems quit; each flag is set only by a successful init, so
  // SDL's per-subsystem reference counts stay balanced.
  if (haptic_) SDL_HapticClose(haptic_);
  if (controller_) SDL_GameControllerClose(controller_);
  if (hapticStarted_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  if (controllerStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHapticMotor::FindDevice() {
  // Set before any attempt, so a failed search is not repeated at every pulse.
  searched_ = true;
  hapticStarted_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  if (hapticStarted_) {
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
        haptic_ = h;
      } else if (h) {
        SDL_HapticClose(h);
      }
    }
  }
  if (haptic_) {
    Log::Info(LogCategory::Platform, "Haptics: ", SDL_HapticName(SDL_HapticIndex(haptic_)));
    // Returning here leaves the game-controller subsystem unstarted.
    return;
  }
  controllerStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (controllerStarted_) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* c = SDL_GameControllerOpen(i);
      if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) {
        controller_ = c;
      } else if (c) {
        SDL_GameControllerClose(c);
      }
    }
  }
  if (controller_)
    Log::Info(LogCategory::Platform, "Haptics: rumble of ", SDL_GameControllerName(controller_));
  else
    Log::Info(LogCategory::Platform, "Haptics: no device that can vibrate; vibration does nothing");
}

bool SdlHapticMotor::hasDevice() {
  if (!searched_) FindDevice();
  return haptic_ || controller_;
}

bool SdlHapticMotor::Rumble(float strength, float seconds) {
  if (!hasDevice()) return false;
  // SDL takes whole milliseconds: 0.05 s gives 50, and under half a millisecond rounds to 0.
  const auto ms = static_cast<Uint32>(std::lround(seconds * 1000));
  if (haptic_) return SDL_HapticRumblePlay(haptic_, strength, ms) == 0;
  // Strength 0..1 spans the 16-bit range: 0.5 gives 32767.5, rounded to 32768. Both motors get the
  // same level.
  const auto level = static_cast<Uint16>(std::lround(strength * 0xFFFF));
  return SDL_GameControllerRumble(controller_, level, level, ms) == 0;
}

}  // namespace engine
