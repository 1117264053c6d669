// A body that explodes when it strikes something hard enough: at a collision whose relative
// speed is at least _triggerForce it strikes everything within _explosionRadius by tag
// (breakables break, enemies take a killing hit, "explosively" objects go off at once),
// throws every rigid body there outwards with a screen splash and a camera shake each,
// spawns _particles and removes its own object.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class CollideExplosion : public engine::Component {
 public:
  float _explosionRadius = 5;   // m, > 0
  float _explosionForce = 500;  // N at the centre, falling to 0 at the radius, over one step
  engine::Ref<engine::GameObject> _particles;  // effect template, optional
  float _triggerForce = 0.5f;   // m/s of relative speed at or above which it explodes

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_explosionRadius", &CollideExplosion::_explosionRadius)
        .Field("_explosionForce", &CollideExplosion::_explosionForce)
        .Field("_particles", &CollideExplosion::_particles)
        .Field("_triggerForce", &CollideExplosion::_triggerForce);
  }

  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Explode();

  bool exploded_ = false;  // two contacts of one step must not blow it up twice
  bool reported_ = false;  // its Problem is logged once
};

}  // namespace game
