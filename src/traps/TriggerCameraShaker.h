// Shakes the game camera (from the next frame on at the earliest).
#pragma once

#include "common/TimedTrigger.h"

namespace game {

class TriggerCameraShaker : public TimedTrigger {
 public:
  float shakePower = 0;
  float shakeDuration = 0;  // seconds

  template <class F>
  static void DeclareFields(F& f) {
    TimedTrigger::DeclareFields(f);
    f.Field("shakePower", &TriggerCameraShaker::shakePower).Field("shakeDuration", &TriggerCameraShaker::shakeDuration);
  }

  TriggerCameraShaker() : TimedTrigger(ActivateForm::NextFrame, FireForm::OneShot) {}

 private:
  void Fire() override;
};

}  // namespace game
