// Activates traps from a script (each with its own delay and one-activation rule).
#pragma once

#include <vector>

#include "common/TimedTrigger.h"
#include "engine/core/Object.h"
#include "traps/TrapsActivator.h"

namespace game {

class TriggerTrapActivator : public TimedTrigger {
 public:
  std::vector<engine::Ref<TrapsActivator>> trapActivators;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("trapActivators", &TriggerTrapActivator::trapActivators);
    TimedTrigger::DeclareFields(f);
  }

  TriggerTrapActivator() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

 private:
  void Fire() override;
};

}  // namespace game
