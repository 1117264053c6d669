// Paints a ball of paint (or an ellipsoid, with scale) at the point its emitter finds: every
// surface point within reach takes paint, whichever way it faces, so a splat wraps around
// edges and corners.
//
//   { "type": "SpherePainter", "radius": 0.3, "color": [0.1, 0.6, 1], "hardness": 0.7 }
#pragma once

#include "packages/meshpaint/Painter.h"

namespace packages {

class SpherePainter : public Painter {
 public:
  /// The ellipsoid's axes as multiples of radius: x, y across the painting direction
  /// (turned by angle), z along it. (1, 1, 1): a ball, on which angle has no effect.
  engine::Vector3 scale = engine::Vector3::one();

  template <class F>
  static void DeclareFields(F& f) {
    Painter::DeclareFields(f);
    f.Field("scale", &SpherePainter::scale);
  }

  PaintBrush MakeBrush(engine::Vector3 centre, engine::Vector3 direction) const override;
  float reach() const override;
};

}  // namespace packages
