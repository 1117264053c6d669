// Cutting one polygon of a mesh's surface by a plane: the step shared by every cut of a
// closed mesh (the convex fracture's and the slicer's), so that faces meeting at an edge
// agree to the bit on where the plane crosses it and the cut surfaces stay closed.
//
//   PolygonHalves halves;
//   SplitPolygon(corners, distances, sides, halves);
//   // halves.below / halves.above: the two parts, wound as the polygon was
#pragma once

#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace packages {

/// A polygon corner with what is interpolated along a cut edge.
struct CutCorner {
  engine::Vector3 p, n;  // position, unit normal
  engine::Vector2 uv;
};

/// Where edge a-b crosses the plane, given the corners' signed distances da and db (of
/// opposite signs). Computed from the lexically smaller end, so the two faces sharing the
/// edge (which walk it in opposite directions) get the very same corner.
CutCorner EdgeCrossing(CutCorner a, CutCorner b, float da, float db);

struct PolygonHalves {
  std::vector<CutCorner> below, above;  // either may be empty; wound as the polygon
  /// Corners lying on the plane and edge crossings, in the polygon's order.
  std::vector<engine::Vector3> onPlane;
};

/// Splits a convex polygon by the plane at which distance[i] (signed, of polygon[i]) is 0;
/// side[i] is -1 below, 0 on, 1 above. A corner on the plane goes to both parts. out is
/// cleared first (its storage is reused).
void SplitPolygon(std::span<const CutCorner> polygon, std::span<const float> distance, std::span<const int> side,
                  PolygonHalves& out);

}  // namespace packages
