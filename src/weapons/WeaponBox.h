// A pick-up on the route: a slowly spinning box that holds one weapon type. The player's
// trigger meets the box's child "Collider" (tagged WeaponBox, attached to the rigid body on
// the box's own object), reads WeaponType() and, when Use() says yes, takes that weapon.
// A box is used once: it stops touching anything at once and is removed a frame later.
#pragma once

#include "common/WeaponType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class WeaponBox : public engine::Component {
 public:
  engine::Ref<engine::Collider> collider;                  // on the child "Collider", found at creation
  game::WeaponType weaponType = game::WeaponType::Pistol;  // what the box hands out (designer)
  bool alreadyUsed = false;                                // set by the first successful Use()

  static constexpr float kSpinSpeed = 30;  // degrees per second about the box's own up axis

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("weaponType", &WeaponBox::weaponType);
  }

  game::WeaponType WeaponType() const { return weaponType; }
  /// Claims the box: true the first time only. Moves the collider's object to the
  /// no-collision layer and removes the box one frame later. A box whose weapon has no
  /// template in the PrefabManager is never claimed: it logs once and stays.
  bool Use();

  void Awake() override;
  void Update() override;

 private:
  bool reportedNoTemplate_ = false;
};

}  // namespace game
