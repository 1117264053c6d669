// What the soldier, the giant and the wolf trap share: they arm once (the soldier and the
// giant only after a number of activations), act after `timer` seconds (at once when no
// time is left), play "Attack", put out their idle effect, and remove their whole object
// `destroyTimer` seconds after acting. Deactivate before acting spends them for good.
//
// A trap placed with `activated` set counts down from its first frame and acts without
// being armed, so a later Activate can still arm it and make it act again.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/TimedTrigger.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class TrapCharacter : public TimedTrigger {
 public:
  engine::Ref<engine::Animator> animator;  // gets the "Attack" (and the soldier's "Stay") trigger
  engine::Ref<engine::GameObject> effect;  // idle effect, switched off when the trap acts
  bool alreadyActivated = false;           // armed; every later Activate is ignored
  float destroyTimer;                      // seconds from acting to the removal of the object

  /// Ignored once armed; otherwise counts one activation and arms when none is left to wait
  /// for: acts now when no time is left, else after timerCurrent seconds.
  void Activate() override;

  void Awake() override;

 protected:
  explicit TrapCharacter(float defaultDestroyTimer)
      : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot), destroyTimer(defaultDestroyTimer) {}

  /// One activation counted; true when the trap may arm. Traps without a count arm at once.
  virtual bool CountActivation() { return true; }
  /// "Attack" on the animator (nothing without one).
  void SetAttackTrigger() { SetTrigger(attack_); }
  /// The named trigger, found on the animator at creation; invalid without an animator.
  engine::Animator::ParameterId FindTrigger(std::string_view name) const;
  void SetTrigger(engine::Animator::ParameterId id);
  void SwitchEffectOff();
  /// Destroys the whole trap object destroyTimer seconds from now.
  void StartRemoval() { StartRoutine(Removal()); }
  /// One warning naming this trap: what is missing and what it does without it.
  void WarnMissing(std::string_view what, std::string_view consequence) const;

 private:
  engine::Routine Removal();

  engine::Animator::ParameterId attack_;
};

}  // namespace game
