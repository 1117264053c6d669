// A hit emitter that paints where the segment from one transform to another first meets
// a collider on its layers, with the painters pointing along the segment.
//
//   { "type": "HitBetween", "from": "Front", "to": "Back" }   // two children of the object
//
// A segment of no length, or one that meets nothing, paints nothing (HitNearby paints at
// a point). Missing ends are logged once.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "packages/meshpaint/HitEmitter.h"

namespace packages {

class HitBetween : public HitEmitter {
 public:
  engine::Ref<engine::Transform> from;
  engine::Ref<engine::Transform> to;

  template <class F>
  static void DeclareFields(F& f) {
    HitEmitter::DeclareFields(f);
    f.Field("from", &HitBetween::from).Field("to", &HitBetween::to);
  }

 protected:
  bool FindPoint(float reach, engine::Vector3& point, engine::Vector3& direction) override;

 private:
  bool reportedMissingEnds_ = false;
};

}  // namespace packages
