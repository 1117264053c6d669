// The holder on the player that owns the one weapon the player carries. Once armed (a
// quarter second after the level starts) it turns the primary pointer into aimed shots: a
// ray from the main camera through the finger finds the aim point on the ground, an enemy
// body or a paintable surface, else the point 50 units deep under the finger. It also swaps
// the weapon for another kind.
#pragma once

#include "common/WeaponType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "weapons/Weapon.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerBase;

class WeaponSocket : public engine::Component {
 public:
  engine::Ref<Weapon> weapon;  // the weapon now held (a child of the socket)
  bool isActive = false;       // set once by the activation routine, never cleared
  engine::Ref<PlayerBase> player;  // handed to every weapon held, the first child one included
  engine::Ref<engine::Camera> cam;  // the main camera, taken at creation

  static constexpr float kActivationDelay = 0.25f;  // seconds
  static constexpr float kAimDistance = 100;        // units the aim ray reaches
  static constexpr float kFallbackDepth = 50;       // units in front of the camera when it hits nothing

  void SetPlayer(PlayerBase* p);
  /// Arms the socket kActivationDelay seconds from now.
  void ActivateWeapon();
  /// Replaces the held weapon by a fresh one of type, from the PrefabManager's templates,
  /// and logs one info line naming it. Without a template it logs an error and keeps the weapon.
  void SetWeapon(WeaponType type);
  /// The PrefabManager's weapon template for type; null without a PrefabManager or when it
  /// has none. Valid while the PrefabManager lives.
  static engine::GameObject* WeaponTemplate(WeaponType type);
  /// The layers the aim ray stops on.
  static uint32_t AimLayers();
  /// The world point a touch at screen pixel pos aims at.
  engine::Vector3 AimPoint(engine::Vector2 pos) const;

  void Awake() override;
  void Update() override;

 private:
  void UpdateShooting();
  void TryShoot();

  bool pressOnUI_ = false;  // the current press began on a button: it is no shot
};

}  // namespace game
