// Projects a decal along the painting direction: a square of side 2 × radius across it,
// radius deep on either side of the point, painted only onto surfaces that face back
// along the direction. The shape (its alpha) cuts the splat's outline; the texture, if
// any, colours it (times color).
//
//   { "type": "DecalPainter", "radius": 0.5, "shape": "SplatShape1", "color": [1, 0.2, 0.4] }
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "packages/meshpaint/Painter.h"

namespace packages {

class DecalPainter : public Painter {
 public:
  /// Colour texture over the square (none: plain color).
  std::shared_ptr<const engine::Texture> texture;
  /// Alpha mask of the outline over the square (none: a round disc with hardness falloff).
  std::shared_ptr<const engine::Texture> shape;

  template <class F>
  static void DeclareFields(F& f) {
    Painter::DeclareFields(f);
    f.Field("texture", &DecalPainter::texture).Field("shape", &DecalPainter::shape);
  }

  PaintBrush MakeBrush(engine::Vector3 centre, engine::Vector3 direction) const override;
  /// The square's corners lie radius × √3 from the centre.
  float reach() const override;
};

}  // namespace packages
