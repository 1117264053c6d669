/*
 * Collects a coin once, setting used before the event is raised, so a listener or second touch
 * before removal gets false.
 */
#include "weapons/Coin.h"

#include "common/DestroyNextFrame.h"
#include "engine/core/World.h"

namespace game {

bool Coin::Use() {
  if (used) return false;
  used = true;
  if (engine::GameObject* effect = pickupEffect.get())
    engine::Instantiate(*effect, transform().position() + engine::Vector3::up() * kEffectHeight,
                        engine::Quaternion::identity());
  OnPickUp.Invoke();
  StartRoutine(DestroyNextFrame(gameObject()));
  return true;
}

}  // namespace game
