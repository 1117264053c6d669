// A convex collision shape: the convex hull of a point list in local space. Meshes are
// procedural, so the points are given directly (a mesh generator or the data file fills
// them). Concave meshes are not supported: their hull is used.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  /// Hull points in local space, m (scaled with the object). An empty list gives no shape
  /// (with an error in the log); 1 to 3 points give a flat or point-like hull.
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> vertices);

  ColliderShape BuildShape(Vector3 scale) const override;

  template <class F>
  static void DeclareFields(F& f) {
    DeclareColliderFields(f);
    f.Field("vertices", &MeshCollider::vertices_);
  }

 private:
  std::vector<Vector3> vertices_;
};

}  // namespace engine
