/*
 * Turns a pulse into a fixed rumble call and passes its result back, reading the setting on each
 * call so that a change applies to the next pulse.
 */
#include "common/Vibration.h"

#include "common/PlayerSettings.h"
#include "engine/input/Haptics.h"

namespace game {

bool Vibration::Play(VibrationPulse pulse) {
  if (!PlayerSettings::Current().vibrationOn) return false;
  switch (pulse) {
    case VibrationPulse::Kill: return engine::Haptics::Rumble(0.35f, 0.05f);
    case VibrationPulse::Explosion: return engine::Haptics::Rumble(0.9f, 0.25f);
    case VibrationPulse::PlayerHit: return engine::Haptics::Rumble(1.0f, 0.4f);
  }
  return false;
}

}  // namespace game
