// Ends the level from a script: wins it, loses it (the default), or both in that order.
#pragma once

#include "common/GameLevelBase.h"
#include "common/TimedTrigger.h"
#include "engine/core/Object.h"

namespace game {

class TriggerLevelEvent : public TimedTrigger {
 public:
  engine::Ref<GameLevelBase> gameLevel;
  bool WinEvent = false;
  bool LooseEvent = true;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("gameLevel", &TriggerLevelEvent::gameLevel);
    TimedTrigger::DeclareFields(f);
    f.Field("WinEvent", &TriggerLevelEvent::WinEvent).Field("LooseEvent", &TriggerLevelEvent::LooseEvent);
  }

  TriggerLevelEvent() : TimedTrigger(ActivateForm::NextFrame, FireForm::Repeating) {}

 private:
  void Fire() override;
};

}  // namespace game
