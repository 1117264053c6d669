/*
 * Turns the stored radius and a given scale into a sphere shape. Bad radii are repaired only in
 * the built shape, so radius() still returns what was set.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;  // m
}  // namespace

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::BuildShape(Vector3 scale) const {
  float r = radius_;
  if (!std::isfinite(r)) {
    Log::Error(engine::LogCategory::Physics, "SphereCollider on \"", gameObject().name, "\": radius is not a number; using 0.5");
    r = 0.5f;
  } else if (r < 0) {
    Log::Error(engine::LogCategory::Physics, "SphereCollider on \"", gameObject().name, "\": negative radius ", r, "; using its absolute value");
    r = -r;
  }
  // Signs are dropped, so mirroring does not matter: radius 0.5 with scale (1, -3, 2) gives 1.5.
  float s = std::fmax(std::fabs(scale.x), std::fmax(std::fabs(scale.y), std::fabs(scale.z)));
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  // A zero radius or scale still yields a sphere, of 0.0005 m.
  shape.radius = std::fmax(r * s, kMinRadius);
  return shape;
}

}  // namespace engine
