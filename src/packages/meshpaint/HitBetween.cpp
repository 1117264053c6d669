/*
 * Supplies a hit emitter with its paint point by casting a ray from one transform towards another,
 * ignoring triggers. A false return makes the emitter skip that emission.
 */
#include "packages/meshpaint/HitBetween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace packages {

using namespace engine;

bool HitBetween::FindPoint(float /*reach*/, Vector3& point, Vector3& direction) {
  const Transform* a = from.get();
  const Transform* b = to.get();
  if (!a || !b) {
    if (!reportedMissingEnds_)
      Log::Error(engine::LogCategory::Render, "meshpaint: ", gameObject().name, ": HitBetween needs both a 'from' and a 'to' transform");
    reportedMissingEnds_ = true;
    return false;
  }
  const Vector3 start = a->position(), segment = b->position() - start;
  const float length = segment.magnitude();
  // Written as a negation so that a NaN length is rejected too; it also keeps the division below
  // away from zero.
  if (!(length > 1e-6f)) return false;
  RaycastHit hit;
  if (!Physics::Raycast(start, segment, length, layerMask(), hit, QueryTriggers::Ignore)) return false;
  point = hit.point;
  direction = segment / length;
  return true;
}

}  // namespace packages
