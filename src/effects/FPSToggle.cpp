/*
 * Copies a player setting onto another object's active state, calling SetActive only when the two
 * differ.
 */
#include "effects/FPSToggle.h"

#include "common/PlayerSettings.h"

namespace game {

void FPSToggle::Update() {
  engine::GameObject* target = display.get();
  const bool shown = PlayerSettings::Current().showFrameRate;
  if (target && target->activeSelf() != shown) target->SetActive(shown);
}

}  // namespace game
