/*
 * Turns a box's size and the object's scale into half extents. The setter keeps the raw value and
 * signals the change; bad components are mended only in the built shape, so size() still returns
 * what was set.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Thinner boxes are thickened to this, m: Bullet cannot collide a flat box.
constexpr float kMinHalfExtent = 0.0005f;
}  // namespace

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::BuildShape(Vector3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  Vector3 size = size_;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(size[i])) {
      Log::Error(engine::LogCategory::Physics, "BoxCollider on \"", gameObject().name, "\": size is not a number; using 1");
      size[i] = 1;
    } else if (size[i] < 0) {
      Log::Error(engine::LogCategory::Physics, "BoxCollider on \"", gameObject().name, "\": negative size ", size[i], "; using its absolute value");
      size[i] = -size[i];
    }
    // Size 2 at scale -3 gives 0.5 × 2 × 3 = 3 m. A NaN scale yields the minimum, because fmax
    // ignores NaN.
    s.halfExtents[i] = std::fmax(0.5f * size[i] * std::fabs(scale[i]), kMinHalfExtent);
  }
  return s;
}

}  // namespace engine
