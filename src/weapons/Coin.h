// A collectible of a level, used once: by the player running into it or by one of its
// bullets flying through it. The first use raises OnPickUp and removes the coin next frame.
#pragma once

#include "common/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Coin : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pickupEffect;  // optional template
  GameEvent OnPickUp;
  bool used = false;

  static constexpr float kEffectHeight = 0.7f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("pickupEffect", &Coin::pickupEffect);
  }

  /// Collects the coin; true only the first time.
  bool Use();
};

}  // namespace game
