/*
 * Passes the shake's power and duration to the current camera; without a camera nothing happens.
 */
#include "traps/TriggerCameraShaker.h"

#include "camera/GameCamera.h"

namespace game {

void TriggerCameraShaker::Fire() {
  if (GameCamera* camera = GameCamera::Instance()) camera->Shake(shakePower, shakeDuration);
}

}  // namespace game
