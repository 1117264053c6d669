/*
 * Tests the number fields of each Weapon and Bullet found in an object tree against fixed limits,
 * chaining the tests so that one bad value does not hide the next.
 */
#include "weapons/WeaponDataCheck.h"

#include "engine/core/GameObject.h"
#include "engine/data/FieldRanges.h"
#include "traps/TrapDataCheck.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

namespace game {

void CheckWeaponData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems) {
  engine::ForEachObjectPath(root, [&](engine::GameObject& o, const std::string& path) {
    // The two lookups are independent, so an object carrying both components has both checked. A
    // cooldown of 0 passes AtLeast, while a bullet speed of 0 fails Above.
    if (auto* w = o.GetComponent<Weapon>())
      engine::FieldRanges(problems, file, path, "Weapon")
          .AtLeast("shootCooldown", w->shootCooldown, 0)
          .AtLeast("shootAnimationCooldown", w->shootAnimationCooldown, 0)
          .Within("bulletsPerShot", w->bulletsPerShot, 0, kMaxBulletsPerShot)
          .Within("accuracy", w->accuracy, 0, 1);
    // A bullet that never moves or never expires stays for ever.
    if (auto* b = o.GetComponent<Bullet>())
      engine::FieldRanges(problems, file, path, "Bullet").Above("speed", b->speed, 0).Above("lifetime", b->lifetime, 0);
  });
}

}  // namespace game
