/*
 * Filters and clamps pulse requests before handing them to the single installed motor, which a
 * function-local static owns.
 */
#include "engine/input/Haptics.h"

#include <algorithm>

namespace engine {
namespace {
std::unique_ptr<HapticMotor>& Installed() {
  static std::unique_ptr<HapticMotor> motor;
  return motor;
}
}  // namespace

bool Haptics::Rumble(float strength, float seconds) {
  HapticMotor* m = motor();
  // Written so that NaN fails too.
  if (!m || !(strength > 0) || !(seconds > 0)) return false;
  // An infinite strength or length passes the test above and is capped here.
  return m->Rumble(std::min(strength, 1.0f), std::min(seconds, kMaxSeconds));
}

void Haptics::Install(std::unique_ptr<HapticMotor> motor) { Installed() = std::move(motor); }

HapticMotor* Haptics::motor() { return Installed().get(); }

}  // namespace engine
