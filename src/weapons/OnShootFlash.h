// The muzzle flash a gun carries: a bright mesh under its shooting point, sized for that gun
// in its template, shown for flashTime seconds after each shot and hidden otherwise. Each
// shot turns it a little about the barrel so rapid fire flickers. Nothing is created per shot.
#pragma once

#include "common/OnShootScript.h"
#include "engine/core/GameObject.h"

namespace game {

class OnShootFlash : public OnShootScript {
 public:
  engine::Ref<engine::GameObject> flash;  // hidden at creation
  float flashTime = 0.07f;                // seconds shown after a shot, > 0
  float timeLeft = 0;                     // run time: seconds before it hides again

  static constexpr float kRollPerShot = 47;  // degrees about the barrel

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("flash", &OnShootFlash::flash).Field("flashTime", &OnShootFlash::flashTime);
  }

  void Awake() override;
  void OnShoot() override;
  void Update() override;
};

}  // namespace game
