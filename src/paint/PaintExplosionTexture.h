// The paint explosion whose first decal may pick a random paint texture with its matching
// shape, and a random colour (the paintable trap's explosion).
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "paint/PaintExplosionBase.h"

namespace game {

class PaintExplosionTexture : public PaintExplosion {
 public:
  std::vector<std::shared_ptr<const engine::Texture>> paintTextures;
  std::vector<std::shared_ptr<const engine::Texture>> paintShapes;  // paired with paintTextures by index
  std::vector<engine::Color> paintColors;
  bool randomSpots = false;  // pick a texture, its shape and a colour for the first decal

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("paintTextures", &PaintExplosionTexture::paintTextures)
        .Field("paintShapes", &PaintExplosionTexture::paintShapes)
        .Field("paintColors", &PaintExplosionTexture::paintColors)
        .Field("randomSpots", &PaintExplosionTexture::randomSpots);
  }

  /// Also, with randomSpots: no decal painter, an empty texture or colour list, or fewer
  /// shapes than textures (each texture is drawn with the shape at its index).
  std::string Problem() const override;

  void Awake() override;
};

}  // namespace game
