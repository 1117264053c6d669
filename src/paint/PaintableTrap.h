// Marks a trap as one paint target: on its first frame the component on the trap's root
// puts a PaintableTrap, with its own values, on every trap-tagged object below it. A hit
// may then spawn the trap's textured paint explosion (prefabPaintExplosionTrap) with a
// splash. The trap activator switches it off, with everything it added, a quarter second
// after the trap is set off.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace game {

class PaintableTrap : public engine::Component {
 public:
  using TextureAsset = std::shared_ptr<const engine::Texture>;

  TextureAsset startTexture;  // passed on to the linked traps; nothing paints with it
  TextureAsset texture;       // handed to the explosions (PaintExplosionBase::SetTexture)
  float paintStartRadius = 1;  // m, before the hit's radius modifier
  float paintFinalRadius = 5;  // m
  float paintLifetime = 1;     // s
  bool isActive = true;        // takes paint explosions only while set
  /// The components this one added below itself on its first frame, depth first.
  std::vector<engine::Ref<PaintableTrap>> linkedTraps;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("startTexture", &PaintableTrap::startTexture)
        .Field("texture", &PaintableTrap::texture)
        .Field("paintStartRadius", &PaintableTrap::paintStartRadius)
        .Field("paintFinalRadius", &PaintableTrap::paintFinalRadius)
        .Field("paintLifetime", &PaintableTrap::paintLifetime)
        .Field("isActive", &PaintableTrap::isActive);
  }

  void Init(TextureAsset startTexture, TextureAsset texture, float paintStartRadius, float paintFinalRadius,
            float paintLifetime);
  /// While active: the trap explosion at position turned by angle, sized by the radii ×
  /// radiusModifier, its children spanning position → particlePosition; and a splash of
  /// scale 0.5 × paintStartRadius × radiusModifier at particlePosition. A missing or broken
  /// template is said once and spawns nothing of its kind.
  void CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                            engine::Quaternion angle);
  /// Stops taking paint, and so do the linked traps (recursively).
  void Deactivate();
  /// The paint splash of both trap components: a copy of prefabParticlePaintExplosion at
  /// position, scaled uniformly; false (nothing spawned) without that template.
  static bool SpawnSplash(engine::Vector3 position, float scale);

  void Start() override;

 private:
  void SpawnExplosion(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                      engine::Quaternion angle);

  // Each problem is said once per trap, not at every hit.
  bool reportedExplosionProblem_ = false;
  bool reportedNoSplash_ = false;
};

}  // namespace game
