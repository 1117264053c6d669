// The weapon and bullet values a data file must keep in range, checked on its loaded
// (dormant) object trees: the data validator's game-side check, registered by the app.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace game {

/// Appends one problem per out-of-range value at or below root: a Weapon's cooldowns (at
/// least 0), bulletsPerShot (0-100) and accuracy (0-1); a Bullet's speed and lifetime
/// (above 0). file is the data file's display name; each problem's path names the object
/// ("/Pistol").
void CheckWeaponData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems);

}  // namespace game
