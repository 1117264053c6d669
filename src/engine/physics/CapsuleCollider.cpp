/*
 * Builds a capsule from radius, height, direction and scale. Setters store raw values and signal
 * the change; BuildShape mends bad ones in local copies, so the getters still return what was set.
 */
#include "engine/physics/CapsuleCollider.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;  // m

float Checked(float v, float fallback, const char* what, const GameObject& o) {
  if (!std::isfinite(v)) {
    Log::Error(engine::LogCategory::Physics, "CapsuleCollider on \"", o.name, "\": ", what, " is not a number; using ", fallback);
    return fallback;
  }
  if (v < 0) {
    Log::Error(engine::LogCategory::Physics, "CapsuleCollider on \"", o.name, "\": negative ", what, " ", v, "; using its absolute value");
    return -v;
  }
  return v;
}
}  // namespace

std::span<const EnumEntry<CapsuleDirection>> EnumValueNames(CapsuleDirection) {
  // Static storage keeps the returned span valid after the call.
  static constexpr std::array<EnumEntry<CapsuleDirection>, 3> names{
      {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}}};
  return names;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::BuildShape(Vector3 scale) const {
  int axis = static_cast<int>(direction_);
  // The axis indexes scale below, so a bad value must be replaced first.
  if (axis < 0 || axis > 2) {
    Log::Error(engine::LogCategory::Physics, "CapsuleCollider on \"", gameObject().name, "\": direction ", axis, " is not X, Y or Z; using Y");
    axis = 1;
  }
  float r = Checked(radius_, 0.5f, "radius", gameObject());
  float h = Checked(height_, 2.0f, "height", gameObject());
  // The modulo picks the other two axes: for Y (1) they are 2 and 0.
  float across = std::fmax(std::fabs(scale[(axis + 1) % 3]), std::fabs(scale[(axis + 2) % 3]));
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = axis;
  s.radius = std::fmax(r * across, kMinRadius);
  // Subtracts both caps, using the radius already scaled and clamped. Defaults at scale 1 give 2 -
  // 2 × 0.5 = 1 m; with x scaled by 3 the radius is 1.5, and 2 - 3 is raised to 0, a sphere.
  s.cylinderHeight = std::fmax(0.0f, h * std::fabs(scale[axis]) - 2.0f * s.radius);
  return s;
}

}  // namespace engine
