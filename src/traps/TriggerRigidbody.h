// Releases its object's frozen rigid body to physics, optionally with a random kick; left
// activated with explode, it kicks again every `timer` seconds. Deactivate freezes it.
#pragma once

#include "common/TimedTrigger.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TriggerRigidbody : public TimedTrigger {
 public:
  engine::Ref<engine::Rigidbody> rigidBody;  // of its own object, found at creation
  bool explode = false;

  /// The kick: 10 × (a point in the unit sphere + 0.25 up), m/s of velocity change.
  static constexpr float kKick = 10, kKickLift = 0.25f;

  template <class F>
  static void DeclareFields(F& f) {
    TimedTrigger::DeclareFields(f);
    f.Field("explode", &TriggerRigidbody::explode);
  }

  TriggerRigidbody() : TimedTrigger(ActivateForm::NextFrame, FireForm::Repeating) {}

  void Deactivate() override;
  void Awake() override;

 private:
  void Fire() override;
};

}  // namespace game
