// A waypoint trigger placed beside a barrel that keeps time only: it counts `timer` down
// like the other immediate-when-due triggers (Activate with no time left ends the count at
// once), and reaching zero does nothing to the barrel, which its own fuse blows up. Scene
// scripts use it as a timed placeholder next to barrel and barrelParts.
#pragma once

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"

namespace game {

class TriggerBarrelExplosion : public TimedTrigger {
 public:
  engine::Ref<engine::GameObject> barrel;       // the barrel it belongs to
  engine::Ref<engine::GameObject> barrelParts;  // the barrel's pieces

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("barrel", &TriggerBarrelExplosion::barrel).Field("barrelParts", &TriggerBarrelExplosion::barrelParts);
    TimedTrigger::DeclareFields(f);
  }

  TriggerBarrelExplosion() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

 private:
  void Fire() override;
};

}  // namespace game
