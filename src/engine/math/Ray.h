// A half-line in world space: picking rays from the camera, physics ray casts.
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length when built by the engine

  /// The point distance units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
