// A blast that goes off on its object's first frame (an effect spawned at an impact, or a
// blast object switched on by a trap or a clip). At once it strikes what lies within
// _explosionRadius by tag: breakables break, enemies take a killing whole-body hit (once per
// body-part collider in range), "explosively" objects are set off _triggerTime seconds
// later. kPushDelay later it throws every rigid body in the radius outwards (what the first
// step switched on too, such as broken versions), spawns _particles, splashes paint over the
// screen and shakes the camera. The player is never hit or pushed. It acts once and stays.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class Explosion : public engine::Component {
 public:
  float _explosionRadius = 5;    // m, > 0: reach of both queries and of the push
  float _explosionForce = 500;   // N at the centre, falling to 0 at the radius, over one step
  float _triggerTime = 0.3f;     // seconds before an "explosively" object in range goes off
  engine::Ref<engine::GameObject> _particles;  // effect template spawned at the centre, optional
  bool cameraShake = true;

  /// Seconds from the strikes to the push.
  static constexpr float kPushDelay = 0.05f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_explosionRadius", &Explosion::_explosionRadius)
        .Field("_explosionForce", &Explosion::_explosionForce)
        .Field("_triggerTime", &Explosion::_triggerTime)
        .Field("_particles", &Explosion::_particles)
        .Field("cameraShake", &Explosion::cameraShake);
  }

  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void Start() override;

 private:
  void StrikeInRadius();
  engine::Routine Blast();
  void PushBodiesInRadius();
};

}  // namespace game
