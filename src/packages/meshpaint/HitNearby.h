// A hit emitter that paints around its own object's position, along its forward axis.
//
//   { "type": "HitNearby", "interval": 0 }
#pragma once

#include "packages/meshpaint/HitEmitter.h"

namespace packages {

class HitNearby : public HitEmitter {
 protected:
  bool FindPoint(float reach, engine::Vector3& point, engine::Vector3& direction) override;
};

}  // namespace packages
