// Contact components any trap object can carry: TrapHit knocks an enemy down with a push
// and kills it a little later, TrapKill kills at once, TrapCameraShake shakes the camera
// once when its effect object appears.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class TrapHit : public engine::Component {
 public:
  float timeTillDeath = 0;   // seconds from the knock-down to death
  engine::Vector3 pushVector;  // in the object's local frame
  float pushForce = 0;       // m/s of push, as an explosion's

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("timeTillDeath", &TrapHit::timeTillDeath)
        .Field("pushVector", &TrapHit::pushVector)
        .Field("pushForce", &TrapHit::pushForce);
  }

  void SetParams(float time, engine::Vector3 push, float force);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Strike(engine::GameObject& other);
};

class TrapKill : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  static void Strike(engine::GameObject& other);
};

class TrapCameraShake : public engine::Component {
 public:
  static constexpr float kPower = 5, kSeconds = 1;
  void Start() override;
};

}  // namespace game
