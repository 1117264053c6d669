// One gun in the player's hand. Asked to shoot at a world point, it checks its cooldown,
// spawns its bullets at the muzzle with a spread that grows with distance, shows its muzzle
// effect, plays its shot sound, turns its model to the target, drives its animation and
// tells its on-shoot add-ons. There is no ammunition: reloading is only an animation.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "common/OnShootScript.h"
#include "common/WeaponType.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PlayerBase;

class Weapon : public engine::Component {
 public:
  engine::Ref<engine::GameObject> prefabBullet;      // a Bullet and a Rigidbody on its root, else none fly
  engine::Ref<engine::GameObject> prefabShootEffect;  // muzzle effect, optional
  std::string soundShoot = "shoot";
  WeaponShootingMode shootingMode = WeaponShootingMode::OnKeyDown;
  float shootCooldown = 1;           // seconds between shots
  float shootAnimationCooldown = 1;  // seconds between two starts of the shoot animation
  int bulletsPerShot = 1;
  float accuracy = 1;                // 1: no spread
  bool lookShootRotation = true;
  engine::Ref<engine::Transform> lookOnTarget;
  float cameraKick = 0.3f;           // the camera's kick per shot, in GameFeel's kick units

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("prefabBullet", &Weapon::prefabBullet)
        .Field("prefabShootEffect", &Weapon::prefabShootEffect)
        .Field("soundShoot", &Weapon::soundShoot)
        .Field("shootingMode", &Weapon::shootingMode)
        .Field("shootCooldown", &Weapon::shootCooldown)
        .Field("shootAnimationCooldown", &Weapon::shootAnimationCooldown)
        .Field("bulletsPerShot", &Weapon::bulletsPerShot)
        .Field("accuracy", &Weapon::accuracy)
        .Field("lookShootRotation", &Weapon::lookShootRotation)
        .Field("lookOnTarget", &Weapon::lookOnTarget);
    f.Field("cameraKick", &Weapon::cameraKick);
  }

  // Found at creation.
  engine::Ref<engine::Transform> model;          // child "Model"
  engine::Ref<engine::Animator> animator;        // first animator in the model's hierarchy
  engine::Ref<engine::Transform> shootingPoint;  // the model's child "ShootingPoint"
  std::vector<engine::Ref<OnShootScript>> OnShootScripts;

  // Run time.
  float blockRotation = 0;  // seconds before the model may turn back
  float shootCooldownCurrent = 0;
  float shootAnimationCooldownCurrent = 0;
  engine::Ref<PlayerBase> player;  // handed to every bullet

  static constexpr float kReturnDegreesPerSecond = 90;

  /// Fires at a world point if the cooldown allows; true when it fired.
  bool Shoot(engine::Vector3 targetPosition);
  /// Sets the trigger "Reload" and copies it into the bool "ReloadBool" at once.
  void Reload();
  void SetPlayer(PlayerBase* p);
  /// Radius of the sphere a bullet aims into around a target d units away, before accuracy.
  static float SpreadRadius(float distance);

  void Awake() override;
  void Update() override;

 private:
  void CreateNewBullet(engine::Vector3 targetPosition);
  void CreateNewEffect();
  void UpdateRotation();
  void FaceModelTowards(engine::Vector3 target);
  /// Whether proto can be fired (a Bullet and a rigid body on its root); the first time a
  /// template fails, logs one line naming this weapon and the template.
  bool BulletTemplateUsable(engine::GameObject& proto);

  SoundRef shootSound_;                            // soundShoot, resolved once
  // The animator's "Shoot" and "Reload" triggers and their bool copies, resolved at creation.
  engine::Animator::ParameterId shootTrigger_, reloadTrigger_, shootBool_, reloadBool_;
  engine::Ref<engine::GameObject> checkedBullet_;  // the template BulletTemplateUsable judged last
  bool bulletUsable_ = false;                      // its verdict
};

/// Hides the loaded rocket for latency seconds after each shot.
class OnShootBazooka : public OnShootScript {
 public:
  engine::Ref<engine::GameObject> rocket;
  float latency = 0;  // seconds

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("rocket", &OnShootBazooka::rocket).Field("latency", &OnShootBazooka::latency);
  }

  void OnShoot() override;
};

/// Spins the barrels up while shots keep coming and down after the last one.
class OnShootMinigun : public OnShootScript {
 public:
  engine::Ref<engine::Transform> minigun;  // the rotating barrel group
  float currentSpeed = 0;                  // degrees per second
  float maxSpeed = 0;                      // degrees per second
  float acceleration = 0;                  // degrees per second squared
  float shootTimeDefault = 0.25f;          // seconds
  float shootTimeCurrent = 0;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("minigun", &OnShootMinigun::minigun)
        .Field("maxSpeed", &OnShootMinigun::maxSpeed)
        .Field("acceleration", &OnShootMinigun::acceleration)
        .Field("shootTimeDefault", &OnShootMinigun::shootTimeDefault);
  }

  void OnShoot() override { shootTimeCurrent = shootTimeDefault; }
  void Update() override;
};

}  // namespace game
