// Activates some triggers, then deactivates others.
#pragma once

#include <vector>

#include "common/TimedTrigger.h"
#include "engine/core/Object.h"

namespace game {

class TriggerSwitcher : public TimedTrigger {
 public:
  // Null entries are skipped. The first list is run in full before the second, so a trigger that
  // stands in both is activated and then deactivated.
  std::vector<engine::Ref<WaypointTrigger>> triggersForActivation, triggersForDeactivation;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("triggersForActivation", &TriggerSwitcher::triggersForActivation)
        .Field("triggersForDeactivation", &TriggerSwitcher::triggersForDeactivation);
    TimedTrigger::DeclareFields(f);
  }

  TriggerSwitcher() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

 private:
  void Fire() override;
};

}  // namespace game
