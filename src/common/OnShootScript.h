// Base of the add-ons told about each shot of a gun: the player's weapons and the minigun
// tower (which sits below the weapons folder, hence this header here).
#pragma once

#include "engine/core/Component.h"

namespace game {

class OnShootScript : public engine::Component {
 public:
  /// Called right after a shot left the gun.
  virtual void OnShoot() {}
};

}  // namespace game
