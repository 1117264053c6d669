// A sphere collision shape centred on center. Non-uniform scale uses the largest axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  /// Radius in local space, m (default 0.5).
  float radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderShape BuildShape(Vector3 scale) const override;

  template <class F>
  static void DeclareFields(F& f) {
    DeclareColliderFields(f);
    f.Field("radius", &SphereCollider::radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
