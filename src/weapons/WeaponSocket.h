// The holder on the player that owns the one weapon the player carries, swaps it for
// another kind, and is armed a quarter second after the level starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponType.h"

namespace game {

class Player;

class WeaponSocket : public engine::Component {
 public:
  engine::Ref<Weapon> weapon;  // the weapon now held (a child of the socket)
  bool isActive = false;       // set once by the activation routine, never cleared
  engine::Ref<Player> player;

  static constexpr float kActivationDelay = 0.25f;  // seconds

  void SetPlayer(Player* p);
  /// Arms the socket kActivationDelay seconds from now.
  void ActivateWeapon();
  /// Replaces the held weapon by a fresh one of type, from the PrefabManager's templates.
  void SetWeapon(WeaponType type);

  void Awake() override;
};

}  // namespace game
