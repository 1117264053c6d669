// A jaw trap on the ground. Its first activation arms it; when it acts it takes its
// colours back and plays "Attack" (the jaws snap shut). It touches no enemy itself: what
// harms the enemies in its jaws is the template's own content, switched on by the attack.
// The whole trap is removed destroyTimer seconds after it snaps.
#pragma once

#include "traps/TrapCharacter.h"

namespace game {

class PaintableSurface;

class TriggerWolfTrap : public TrapCharacter {
 public:
  engine::Ref<PaintableSurface> surface;

  /// animator is replaced at creation by the Animator of the trap's own object (or none).
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("animator", &TriggerWolfTrap::animator)
        .Field("surface", &TriggerWolfTrap::surface)
        .Field("effect", &TriggerWolfTrap::effect);
    TimedTrigger::DeclareFields(f);
    f.Field("timerCurrent", &TriggerWolfTrap::timerCurrent)
        .Field("alreadyActivated", &TriggerWolfTrap::alreadyActivated)
        .Field("destroyTimer", &TriggerWolfTrap::destroyTimer);
  }

  TriggerWolfTrap() : TrapCharacter(3) {}

  void Awake() override;

 private:
  void Fire() override { Execute(); }
  void Execute();
};

}  // namespace game
