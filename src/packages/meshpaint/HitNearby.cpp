/*
 * Supplies the emitter's paint point and direction straight from the transform, so FindPoint
 * always succeeds.
 */
#include "packages/meshpaint/HitNearby.h"

#include "engine/core/GameObject.h"

namespace packages {

using namespace engine;

bool HitNearby::FindPoint(float /*reach*/, Vector3& point, Vector3& direction) {
  point = transform().position();
  direction = transform().forward();
  return true;
}

}  // namespace packages
