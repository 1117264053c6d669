// A scripted paint blast: activated (at once, or after `timer`), it hits every trap part
// within paintFinalRadius with a hit worth 100, spawns a sphere paint explosion at its own
// place, optionally an effect, and removes an object of the scene. Accepted once.
#pragma once

#include "common/TimedTrigger.h"
#include "engine/core/GameObject.h"

namespace game {

class TriggerPaintExplosion : public TimedTrigger {
 public:
  engine::Ref<engine::GameObject> visualEffect;      // template spawned with the blast, optional
  engine::Ref<engine::GameObject> destroyOnExecute;  // removed by the blast, optional
  float paintStartRadius = 0.2f;  // m
  float paintFinalRadius = 0.5f;  // m; also the reach of the trap hits
  float paintLifetime = 0.15f;    // s
  bool alreadyActivated = false;

  /// A blast's worth in single hits on each trap part it reaches.
  static constexpr int kBlastHits = 100;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("visualEffect", &TriggerPaintExplosion::visualEffect)
        .Field("destroyOnExecute", &TriggerPaintExplosion::destroyOnExecute);
    TimedTrigger::DeclareFields(f);
    f.Field("paintStartRadius", &TriggerPaintExplosion::paintStartRadius)
        .Field("paintFinalRadius", &TriggerPaintExplosion::paintFinalRadius)
        .Field("paintLifetime", &TriggerPaintExplosion::paintLifetime);
  }

  TriggerPaintExplosion() : TimedTrigger(ActivateForm::ImmediateWhenDue, FireForm::OneShot) {}

  /// The first call blasts now (no time left) or starts the countdown; later ones do nothing
  /// (a Deactivate meanwhile cancels the blast and leaves the trigger spent). A countdown
  /// preset in the scene does not spend it.
  void Activate() override;
  /// Hits every trap part whose collider on the trap layer reaches into paintFinalRadius.
  void ActivateTraps();
  void CreatePaintExplosionSphere(engine::Vector3 position, engine::Quaternion angle);

 private:
  void Fire() override { Execute(); }
  void Execute();
};

}  // namespace game
