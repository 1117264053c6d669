// The countdown most waypoint triggers share: activated, a trigger waits `timer` seconds
// and then fires. Two forms of Activate and two of firing, chosen by each trigger:
//
// - ImmediateWhenDue: Activate fires in the same call when no time is left; NextFrame:
//   Activate only starts the countdown, so firing comes in a frame's step at the earliest.
// - OneShot: firing ends the countdown; Repeating: firing restarts it, so the trigger fires
//   every `timer` seconds (every frame when timer <= 0) until Deactivate. An immediate
//   firing from Activate ends the countdown in both forms.
//
// A trigger placed with `activated` set counts from the moment its object is active.
// Deactivate stops the countdown and winds it back to `timer`.
#pragma once

#include "common/WaypointTrigger.h"

namespace game {

class TimedTrigger : public WaypointTrigger {
 public:
  enum class ActivateForm { ImmediateWhenDue, NextFrame };
  enum class FireForm { OneShot, Repeating };

  float timer = 0;         // seconds from activation to firing
  bool activated = false;  // the countdown runs
  float timerCurrent = 0;  // seconds left; timer after each firing or deactivation

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("timer", &TimedTrigger::timer).Field("activated", &TimedTrigger::activated);
  }

  void Activate() override;
  void Deactivate() override;

  void Awake() override { timerCurrent = timer; }
  void Update() override;

 protected:
  TimedTrigger(ActivateForm activateForm, FireForm fireForm) : activateForm_(activateForm), fireForm_(fireForm) {}
  /// What the trigger does when its countdown ends.
  virtual void Fire() = 0;

 private:
  ActivateForm activateForm_;
  FireForm fireForm_;
};

}  // namespace game
