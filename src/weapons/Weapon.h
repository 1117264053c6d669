// One gun in the player's hand. This holds what the weapon socket needs of it: its kind,
// how it turns touches into shots and the player it belongs to. Firing, bullets and the
// animation parameters arrive with the shooting code.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "weapons/WeaponType.h"

namespace game {

class Player;

class Weapon : public engine::Component {
 public:
  WeaponShootingMode shootingMode = WeaponShootingMode::OnKeyDown;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("shootingMode", &Weapon::shootingMode);
  }

  engine::Ref<Player> player;  // set by the socket; handed to every bullet

  void SetPlayer(Player* p);
  /// Starts the reload animation that follows a new weapon or a shot.
  void Reload();
};

}  // namespace game
