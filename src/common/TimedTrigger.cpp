/*
 * Activate arms the countdown or fires at once, and Update runs it down.
 */
#include "common/TimedTrigger.h"

#include "engine/core/Time.h"

namespace game {

void TimedTrigger::Activate() {
  activated = true;
  if (activateForm_ == ActivateForm::ImmediateWhenDue && timerCurrent <= 0) {
    activated = false;
    timerCurrent = timer;
    Fire();
  }
}

void TimedTrigger::Deactivate() {
  activated = false;
  timerCurrent = timer;
}

void TimedTrigger::Update() {
  if (!activated) return;
  timerCurrent -= engine::Time::deltaTime();
  if (timerCurrent > 0) return;
  // State is settled before Fire, so an override that calls Activate or Deactivate does not have
  // its effect overwritten.
  if (fireForm_ == FireForm::OneShot) activated = false;
  timerCurrent = timer;
  Fire();
}

}  // namespace game
