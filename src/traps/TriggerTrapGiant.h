// A grey giant. Armed by its hitsForActivation-th activation, it takes its colours back,
// plays "Attack" (a ground strike) and 0.85 s later sets off its blast: the `explosion`
// object, moved to its parent's origin and switched on; its own components do the harm.
// The whole giant is removed destroyTimer seconds after it strikes, so a destroyTimer
// below 0.85 s removes it before the blast.
#pragma once

#include <cstdint>
#include <vector>

#include "traps/TrapCharacter.h"

namespace game {

class PaintableSurface;

class TriggerTrapGiant : public TrapCharacter {
 public:
  std::vector<engine::Ref<PaintableSurface>> surfaces;  // coloured back in order
  engine::Ref<engine::GameObject> explosion;            // the blast, normally switched off
  int32_t hitsForActivation = 4;                        // activations until armed; 1 or less: the first

  /// Seconds from the strike to the blast.
  static constexpr float kBlastDelay = 0.85f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("animator", &TriggerTrapGiant::animator)
        .Field("surfaces", &TriggerTrapGiant::surfaces)
        .Field("effect", &TriggerTrapGiant::effect)
        .Field("explosion", &TriggerTrapGiant::explosion)
        .Field("hitsForActivation", &TriggerTrapGiant::hitsForActivation);
    TimedTrigger::DeclareFields(f);
    f.Field("timerCurrent", &TriggerTrapGiant::timerCurrent)
        .Field("alreadyActivated", &TriggerTrapGiant::alreadyActivated)
        .Field("destroyTimer", &TriggerTrapGiant::destroyTimer);
  }

  TriggerTrapGiant() : TrapCharacter(3) {}

  void Awake() override;

 private:
  bool CountActivation() override { return --hitsForActivation <= 0; }
  void Fire() override { Execute(); }
  void Execute();
  engine::Routine Blast();
};

}  // namespace game
