// A capsule collision shape (a cylinder with hemispherical caps) along a local axis.
#pragma once

#include <span>

#include "engine/core/EnumNames.h"
#include "engine/physics/Collider.h"

namespace engine {

/// The local axis the capsule runs along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
std::span<const EnumEntry<CapsuleDirection>> EnumValueNames(CapsuleDirection);

class CapsuleCollider : public Collider {
 public:
  /// Radius of the caps and the cylinder, m (default 0.5); scaled by the larger of the two
  /// scale components across the axis.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Full length from cap tip to cap tip, m (default 2); scaled along the axis. A height
  /// below 2 × radius gives a sphere.
  float height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

  ColliderShape BuildShape(Vector3 scale) const override;

  template <class F>
  static void DeclareFields(F& f) {
    DeclareColliderFields(f);
    f.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
