// The paint explosion of the decal and sphere kinds: its first decal may take a random
// shape, and at its first frame it switches on the grey objects within its final radius.
#pragma once

#include <memory>
#include <vector>

#include "paint/PaintExplosionBase.h"

namespace game {

class PaintExplosionOriginal : public PaintExplosion {
 public:
  std::vector<std::shared_ptr<const engine::Texture>> paintShapes;  // outlines for the first decal
  bool randomShapes = false;  // pick one of paintShapes at creation

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("paintShapes", &PaintExplosionOriginal::paintShapes).Field("randomShapes", &PaintExplosionOriginal::randomShapes);
  }

  /// Activates every TriggerMaterialSwitcher whose collider on the uncoloured-surface layer
  /// lies within finalRadius of the explosion.
  void ActivateMaterialSwitchers();
  /// Also: randomShapes without shapes or without a decal painter to take one.
  std::string Problem() const override;

  void Awake() override;
  void Start() override { ActivateMaterialSwitchers(); }
};

}  // namespace game
