// A box collision shape, size × the object's scale, centred on center.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  /// Full edge lengths in local space, m (default a 1 m cube). Negative components are
  /// read as their absolute value (with an error in the log).
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

  ColliderShape BuildShape(Vector3 scale) const override;

  template <class F>
  static void DeclareFields(F& f) {
    DeclareColliderFields(f);
    f.Field("size", &BoxCollider::size_);
  }

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
