/*
 * Extends the base painter's brush with decal settings; the brush borrows raw texture pointers, so
 * the painter must outlive its use.
 */
#include "packages/meshpaint/DecalPainter.h"

#include <cmath>

namespace packages {

using namespace engine;

PaintBrush DecalPainter::MakeBrush(Vector3 centre, Vector3 direction) const {
  PaintBrush brush = Painter::MakeBrush(centre, direction);
  brush.kind = BrushKind::Decal;
  brush.texture = texture.get();
  brush.shape = shape.get();
  return brush;
}

// Half the diagonal of a cube of side 2 × radius: radius 0.5 gives about 0.87.
float DecalPainter::reach() const { return radius * std::sqrt(3.0f); }

}  // namespace packages
