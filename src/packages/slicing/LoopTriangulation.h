// Triangulating a flat region given by its boundary loops: counter-clockwise loops are
// outlines, clockwise ones holes, and a hole belongs to the smallest outline around it.
//
//   std::vector<std::vector<Vector2>> loops = {square, squareHoleClockwise};
//   std::vector<LoopTriangle> tris = TriangulateLoops(loops);
//
// Holes are joined to their outline by a bridge to a visible corner, then every outline is
// cut into ears. Each loop edge ends up in exactly one triangle, so a cap made this way
// closes its cut whatever the shape; collinear and repeated corners give zero-area
// triangles, never a gap.
#pragma once

#include <array>
#include <vector>

#include "engine/math/Vector2.h"

namespace packages {

/// Corners as indices into the loops' points numbered one loop after the other; counter-
/// clockwise.
using LoopTriangle = std::array<int, 3>;

/// Loops of at least 3 points (shorter ones are ignored); a hole outside every outline is
/// ignored too.
std::vector<LoopTriangle> TriangulateLoops(const std::vector<std::vector<engine::Vector2>>& loops);

/// Twice the signed area: positive for a counter-clockwise loop.
float SignedArea2(const std::vector<engine::Vector2>& loop);

}  // namespace packages
