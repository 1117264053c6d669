/*
 * Adds the sphere kind and its axis scale to the common brush.
 */
#include "packages/meshpaint/SpherePainter.h"

#include <algorithm>

namespace packages {

using namespace engine;

PaintBrush SpherePainter::MakeBrush(Vector3 centre, Vector3 direction) const {
  PaintBrush brush = Painter::MakeBrush(centre, direction);
  brush.kind = BrushKind::Sphere;
  brush.scale = scale;
  return brush;
}

// Radius 0.5 with scale (1, 1, 3) reaches 1.5.
float SpherePainter::reach() const { return radius * std::max({scale.x, scale.y, scale.z}); }

}  // namespace packages
