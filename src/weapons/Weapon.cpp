#include "weapons/Weapon.h"

#include "player/Player.h"

namespace game {

void Weapon::SetPlayer(Player* p) { player = p; }

void Weapon::Reload() {
  // The reload is only an animation; it is driven once the weapon has an animator.
}

}  // namespace game
