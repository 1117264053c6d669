/*
 * Stores the hull points and, on request, turns them into a scaled point shape, dropping vertices
 * with a NaN or infinite component on the way.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void MeshCollider::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  ShapeChanged();
}

ColliderShape MeshCollider::BuildShape(Vector3 scale) const {
  ColliderShape s;
  s.points.reserve(vertices_.size());
  size_t dropped = 0;
  for (Vector3 v : vertices_) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      ++dropped;
      continue;
    }
    s.points.push_back(Vector3::Scale(v, scale));
  }
  if (dropped)
    Log::Error(engine::LogCategory::Physics, "MeshCollider on \"", gameObject().name, "\": ", dropped, " vertices are not numbers; left out");
  // Also reached when every vertex was dropped above; the shape then goes back without points and
  // without being marked as a convex hull.
  if (s.points.empty()) {
    Log::Error(engine::LogCategory::Physics, "MeshCollider on \"", gameObject().name, "\": no vertices; it collides with nothing");
    return s;
  }
  s.kind = ColliderShape::Kind::ConvexHull;
  return s;
}

}  // namespace engine
