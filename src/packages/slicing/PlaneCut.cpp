/*
 * Walks the polygon once, handing each corner to the part or parts it belongs to and adding a
 * shared corner wherever an edge passes through the plane. The side values decide where to cut and
 * the distances only place the crossing, so their signs must agree.
 */
#include "packages/slicing/PlaneCut.h"

#include <tuple>
#include <utility>

namespace packages {
namespace {

using engine::Vector3;

bool LexLess(Vector3 a, Vector3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }

}  // namespace

CutCorner EdgeCrossing(CutCorner a, CutCorner b, float da, float db) {
  if (LexLess(b.p, a.p)) {
    std::swap(a, b);
    std::swap(da, db);
  }
  // Distances of -1 and 3 give t = 0.25.
  float t = da / (da - db);
  return {Vector3::LerpUnclamped(a.p, b.p, t), Vector3::LerpUnclamped(a.n, b.n, t).normalized(),
          a.uv + (b.uv - a.uv) * t};
}

void SplitPolygon(std::span<const CutCorner> polygon, std::span<const float> distance, std::span<const int> side,
                  PolygonHalves& out) {
  out.below.clear();
  out.above.clear();
  out.onPlane.clear();
  size_t count = polygon.size();
  for (size_t i = 0; i < count; ++i) {
    size_t j = (i + 1) % count;
    if (side[i] <= 0) out.below.push_back(polygon[i]);
    if (side[i] >= 0) out.above.push_back(polygon[i]);
    if (side[i] == 0) out.onPlane.push_back(polygon[i].p);
    // Strictly opposite sides only: sides -1, 0, 1 yield one crossing, on the closing edge.
    if (side[i] * side[j] < 0) {
      CutCorner x = EdgeCrossing(polygon[i], polygon[j], distance[i], distance[j]);
      out.below.push_back(x);
      out.above.push_back(x);
      out.onPlane.push_back(x.p);
    }
  }
}

}  // namespace packages
