// A test driver for a minigun tower, not used in levels: every 5 s it turns the tower
// towards the target, and it fires at the target every frame the turret points within 5° of
// it. `angle` shows the current angle to the target, for watching in a scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class MinigunTower;

class MinigunTowerTest : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<MinigunTower> tower;
  float timer = 0;  // seconds since the last turn started
  float angle = 0;  // degrees from the turret's heading to the target, written each frame

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("target", &MinigunTowerTest::target).Field("tower", &MinigunTowerTest::tower);
  }

  static constexpr float kTurnInterval = 5, kFiringCone = 5;

  void Update() override;
};

}  // namespace game
