// Makes objects deadly to enemies: gives each target a TrapHit with these values, once
// (the trigger removes itself after firing).
#pragma once

#include <vector>

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace game {

class TriggerTrapHitAdd : public TimedTrigger {
 public:
  std::vector<engine::Ref<engine::GameObject>> targets;
  float timeTillDeath = 0;  // seconds
  engine::Vector3 pushVector;
  float pushForce = 0;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("targets", &TriggerTrapHitAdd::targets)
        .Field("timeTillDeath", &TriggerTrapHitAdd::timeTillDeath)
        .Field("pushVector", &TriggerTrapHitAdd::pushVector)
        .Field("pushForce", &TriggerTrapHitAdd::pushForce);
    TimedTrigger::DeclareFields(f);
  }

  TriggerTrapHitAdd() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

 private:
  void Fire() override;
};

}  // namespace game
