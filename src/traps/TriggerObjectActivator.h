// Switches scene objects on, then others off; left activated it applies its lists again
// every `timer` seconds.
#pragma once

#include <vector>

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"

namespace game {

class TriggerObjectActivator : public TimedTrigger {
 public:
  std::vector<engine::Ref<engine::GameObject>> objectsForActivation, objectsForDeactivation;

  template <class F>
  static void DeclareFields(F& f) {
    TimedTrigger::DeclareFields(f);
    f.Field("objectsForActivation", &TriggerObjectActivator::objectsForActivation)
        .Field("objectsForDeactivation", &TriggerObjectActivator::objectsForDeactivation);
  }

  TriggerObjectActivator() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::Repeating) {}

  /// Stops the countdown where it is: a later Activate goes on from there.
  void Pause() { activated = false; }

 private:
  void Fire() override { SetActiveToTargets(); }
  void SetActiveToTargets();
};

}  // namespace game
