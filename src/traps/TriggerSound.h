// Plays a list of named sounds one after another, soundsPlayDelay seconds apart; by
// default only for its first activation.
#pragma once

#include <string>
#include <vector>

#include "common/TimedTrigger.h"
#include "engine/core/Routine.h"

namespace game {

class TriggerSound : public TimedTrigger {
 public:
  std::vector<std::string> sounds;
  float soundsPlayDelay = 1;  // seconds after each sound
  bool playOnlyOnce = true;
  bool alreadyActivated = false;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("sounds", &TriggerSound::sounds);
    TimedTrigger::DeclareFields(f);
    f.Field("soundsPlayDelay", &TriggerSound::soundsPlayDelay).Field("playOnlyOnce", &TriggerSound::playOnlyOnce);
  }

  TriggerSound() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

  /// Ignored once spent (playOnlyOnce, activated before); spent from the call on.
  void Activate() override;

 private:
  void Fire() override { StartRoutine(PlaySounds()); }
  engine::Routine PlaySounds();
};

}  // namespace game
