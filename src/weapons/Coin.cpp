#include "weapons/Coin.h"

#include "engine/core/World.h"

namespace game {

namespace {
engine::Routine DestroyNextFrame(engine::GameObject& coin) {
  co_await engine::NextFrame();
  engine::Destroy(&coin);
}
}  // namespace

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
