/*
 * Copies a painter's settings and a hit's point and direction into a brush for a Paintable.
 */
#include "packages/meshpaint/Painter.h"

#include "packages/meshpaint/Paintable.h"

namespace packages {

using namespace engine;

PaintBrush Painter::MakeBrush(Vector3 centre, Vector3 direction) const {
  PaintBrush brush;
  brush.blend = blend;
  brush.centre = centre;
  brush.direction = direction;
  brush.radius = radius;
  brush.angle = angle;
  brush.hardness = hardness;
  brush.color = color;
  brush.opacity = opacity;
  brush.group = group;
  return brush;
}

StrokeResult Painter::Paint(Paintable& target, Vector3 centre, Vector3 direction) const {
  // MakeBrush is virtual, so a derived painter's override shapes the brush laid here.
  return target.Paint(MakeBrush(centre, direction));
}

}  // namespace packages
