// Drives a minigun tower (the MinigunTower on its own object) as a waypoint trigger: once
// activated, by a waypoint or by a bullet (tag "Bullet") striking the tower, it takes an
// aiming step every `timer` seconds (every frame at 0) until deactivated. A step picks a
// random point within 5 m of the target, starts a turn towards it and, if the turret
// already points within 10° of that point, fires at the target itself.
//
// Activate only arms it: the first step comes in a later frame. Without a target or a
// tower it logs one line at creation and its steps do nothing.
#pragma once

#include <string>

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace game {

class MinigunTower;

class MinigunTowerController : public TimedTrigger {
 public:
  engine::Ref<engine::GameObject> target;  // aimed at; usually the boss

  template <class F>
  static void DeclareFields(F& f) {
    TimedTrigger::DeclareFields(f);
    f.Field("target", &MinigunTowerController::target);
  }

  /// Radius of the sphere around the target that aim points are drawn from, m.
  static constexpr float kAimScatter = 5;
  /// The turret fires when its heading lies within this many degrees of the new aim point.
  static constexpr float kFiringCone = 10;

  engine::Ref<MinigunTower> tower;  // on its own object, found at creation

  MinigunTowerController() : TimedTrigger(ActivateForm::NextFrame, FireForm::Repeating) {}

  /// One aiming step (what the countdown runs): public for tests and tools.
  void AimStep();
  /// Empty when the fields can work, else what is wrong (for the log and the data check);
  /// without checkTarget a missing target is not counted (a template's is set where placed).
  std::string Problem(bool checkTarget = true) const;

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Fire() override { AimStep(); }
};

}  // namespace game
