// Sits on every object that takes paint from bullets. Asked by a bullet's impact, it
// spawns the paint explosion of its kind at the impact, sized by its own values or the
// project's, and a particle splash beside it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}

namespace game {

enum class PaintExplosionType : int32_t { Decal = 0, Sphere = 1, DecalPaintCustom = 2 };

inline std::span<const engine::EnumEntry<PaintExplosionType>> EnumValueNames(PaintExplosionType) {
  static constexpr engine::EnumEntry<PaintExplosionType> e[] = {{"Decal", PaintExplosionType::Decal},
                                                                {"Sphere", PaintExplosionType::Sphere},
                                                                {"DecalPaintCustom", PaintExplosionType::DecalPaintCustom}};
  return e;
}

class PaintTrigger : public engine::Component {
 public:
  PaintExplosionType explosionType = PaintExplosionType::Decal;
  /// Use the three values below instead of the project settings'.
  bool customPaintStats = false;
  float paintStartRadius = 0.2f;  // m
  float paintFinalRadius = 0.5f;  // m
  float paintLifetime = 0.15f;    // s
  /// Pass all five values above to the paint triggers below this object, at creation.
  bool copyToChildren = false;
  std::vector<engine::Ref<PaintTrigger>> children;  // found at creation (with copyToChildren)

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("explosionType", &PaintTrigger::explosionType)
        .Field("customPaintStats", &PaintTrigger::customPaintStats)
        .Field("paintStartRadius", &PaintTrigger::paintStartRadius)
        .Field("paintFinalRadius", &PaintTrigger::paintFinalRadius)
        .Field("paintLifetime", &PaintTrigger::paintLifetime)
        .Field("copyToChildren", &PaintTrigger::copyToChildren);
  }

  /// A bullet's impact: position is the impact point, particlePosition the bullet's position
  /// a physics step earlier, the modifiers scale the radii (timeModifier is not used by any
  /// kind), angle is the bullet's rotation (the sphere kind takes it).
  void CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                            float timeModifier, engine::Quaternion angle);
  /// The particle splash, scaled 1.25 × scale on every axis.
  void CreateParticleExplosion(engine::Vector3 position, float scale);
  void SetParams(PaintExplosionType type, bool custom, float startRadius, float finalRadius, float lifetime);
  /// The triggers at and below targetTransform, depth first; a trigger with copyToChildren
  /// (other than an ignored self) is left out with its whole subtree.
  static std::vector<PaintTrigger*> FindChildren(engine::Transform& targetTransform, bool ignoreSelf);

  void Awake() override;

 private:
  struct Sizes {
    float start, final, lifetime;
  };
  Sizes SizesFor(float radiusModifier) const;
  void CreatePaintExplosionDecal(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                                 float timeModifier, engine::Quaternion angle);
  void CreatePaintExplosionSphere(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                                  float timeModifier, engine::Quaternion angle);
  void CreatePaintExplosionDecalPaintCustom(engine::Vector3 position, engine::Vector3 particlePosition,
                                            float radiusModifier, float timeModifier, engine::Quaternion angle);
  /// Copies proto to position (and rotation, when given) and initialises its explosion;
  /// with a missing or broken template or a bad lifetime, spawns nothing.
  void Spawn(engine::GameObject* proto, engine::Vector3 position, const engine::Quaternion* rotation,
             engine::Vector3 particlePosition, float radiusModifier);
  /// Why proto cannot be spawned with lifetime (s), or "".
  std::string SpawnProblem(const engine::GameObject* proto, float lifetime) const;

  // Each problem is said once per trigger, not at every hit.
  bool reportedSpawnProblem_ = false;
  bool reportedNoSplash_ = false;
};

}  // namespace game
