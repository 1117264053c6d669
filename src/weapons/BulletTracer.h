// The bright streak behind a bullet. It sits on a child of the bullet whose mesh is a unit
// box, and stretches it backwards along the bullet's flight axis (local -z) to the distance
// flown since the muzzle, at most length, so it never reaches back behind the gun. Only the
// child's transform changes each frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class BulletTracer : public engine::Component {
 public:
  float length = 1;      // units, the streak's full length
  float width = 0.05f;   // units, across the streak

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("length", &BulletTracer::length).Field("width", &BulletTracer::width);
  }

  /// The streak's length now: the distance flown, capped at length (units).
  float currentLength() const { return current_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Stretch(float l);

  engine::Vector3 muzzle_;  // where the bullet woke, world
  float current_ = 0;
};

}  // namespace game
