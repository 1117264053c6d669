// The turret of a minigun tower, which fights the big boss. LookAt starts a turn of `tower`
// (its turning part) towards a point at rotationSpeedDefault degrees per second; Shoot fires
// one bullet from the muzzle (shootParticles' position and rotation) straight at a point and
// keeps the muzzle effect playing until 0.25 s after the last shot. A MinigunTowerController
// on the same object decides where to look and when to shoot.
//
// Without `tower` it neither turns nor shoots; without a muzzle or a bullet template it
// turns but fires nothing. Each logs one line at creation.
#pragma once

#include "common/OnShootScript.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class MinigunTower : public engine::Component {
 public:
  engine::Ref<engine::GameObject> prefabBullet;       // template with a MinigunBullet
  engine::Ref<engine::GameObject> tower;              // the turning part: pivot and heading
  engine::Ref<engine::ParticleSystem> shootParticles;  // muzzle effect; its pose is the muzzle
  float rotationSpeedDefault = 10;                    // degrees per second, above 0

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("prefabBullet", &MinigunTower::prefabBullet)
        .Field("tower", &MinigunTower::tower)
        .Field("shootParticles", &MinigunTower::shootParticles)
        .Field("rotationSpeedDefault", &MinigunTower::rotationSpeedDefault);
  }

  /// Seconds the muzzle effect plays on after a shot.
  static constexpr float kShootEffectSeconds = 0.25f;

  // --- run time ---
  engine::Ref<OnShootScript> onShoot;  // on its own object, found at the first frame
  engine::Quaternion startRotation, targetRotation;  // ends of the current turn
  float timeCurrent = 0, timeDefault = 0;             // seconds into the turn, and its length
  bool rotating = false;
  float shootTime = 0;  // seconds the muzzle effect has left

  /// Starts a turn from the current heading to face position (world up as up); it takes
  /// angle / rotationSpeedDefault / rotationSpeedModifier seconds and replaces any turn.
  void LookAt(engine::Vector3 position, float rotationSpeedModifier);
  /// Degrees (0 to 180) between the current heading and the one facing position; 180
  /// without a tower, so that nothing is ever close enough to shoot.
  float GetAngle(engine::Vector3 position) const;
  /// Fires one bullet from the muzzle at targetPosition.
  void Shoot(engine::Vector3 targetPosition);
  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Quaternion FacingRotation(engine::Vector3 position) const;
};

}  // namespace game
