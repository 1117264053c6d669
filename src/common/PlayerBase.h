// What the rooms below the player see of it: enemies strike it, bullets credit it with the
// coins they fly through. Player derives from it; the folders under player/ hold a
// Ref<PlayerBase> so that they need not know the player's movement and weapons.
#pragma once

#include "common/GameEvents.h"
#include "engine/core/Component.h"

namespace game {

class PlayerBase : public engine::Component {
 public:
  /// Raised for every coin the player or one of its bullets picks up.
  GameEvent OnCoinPickUp;

  /// A bullet of this player picked up a coin.
  void PickUpCoin() { OnCoinPickUp.Invoke(); }
  /// Dies once; a second call does nothing.
  virtual void Die() = 0;
};

}  // namespace game
