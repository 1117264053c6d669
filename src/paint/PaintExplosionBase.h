// A paint explosion: a short-lived object carrying the painting package's painters and hit
// emitters. Over its lifetime it grows its painters' radius from a start to a final radius,
// then destroys itself; the emitters paint what the painters reach meanwhile. Its two
// children span the bullet's path through the impact (the between-emitter's ends).
//
// Two kinds share this base: PaintExplosionOriginal (also wakes grey objects nearby) and
// PaintExplosionTexture (its first decal may pick a random texture, shape and colour). The
// creator calls Init in the frame it copies the template, before the explosion's first frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace packages {
class DecalPainter;
class HitBetween;
class HitNearby;
class SpherePainter;
}  // namespace packages

namespace game {

class PaintExplosionBase : public engine::Component {
 public:
  /// Sizes and places the explosion: radii in m, lifeTime in s; the children go to
  /// startPosition − d and targetPosition + d (d = target − start), and every painter takes
  /// startRadius and one random angle in [−179, 179] degrees.
  virtual void Init(engine::Vector3 startPosition, engine::Vector3 targetPosition, float startRadius, float finalRadius,
                    float lifeTime) = 0;
  /// Receives a paintable trap's texture; the painters keep theirs.
  virtual void SetTexture(std::shared_ptr<const engine::Texture> texture) = 0;
  /// Seconds between two emissions of each hit emitter.
  virtual void SetInterval(float interval) = 0;
  /// What keeps this object from working as a paint explosion, said in a few words ("" when
  /// nothing). Reads only the object's own components and children, so a dormant template
  /// can be asked before it is copied.
  virtual std::string Problem() const = 0;
};

/// What both explosion kinds hold and do: painters, emitters, the two children, the growth.
class PaintExplosion : public PaintExplosionBase {
 public:
  // --- found at creation ---
  engine::Ref<packages::HitNearby> hitNearby;
  engine::Ref<packages::HitBetween> hitBetween;
  std::vector<engine::Ref<packages::SpherePainter>> paintSpheres;
  std::vector<engine::Ref<packages::DecalPainter>> paintDecals;
  engine::Ref<engine::Transform> transform1, transform2;  // children 0 and 1

  // --- set by Init ---
  float startRadius = 1;    // m at age 0
  float finalRadius = 5;    // m at the end of life
  float lifeTime = 1;       // s
  float lifeTimeCurrent = 0;  // s of age

  /// A lifeTime that is not a finite number above 0 is bad data: one log line, and the
  /// explosion ends this frame without painting.
  void Init(engine::Vector3 startPosition, engine::Vector3 targetPosition, float startRadius, float finalRadius,
            float lifeTime) override;
  void SetTexture(std::shared_ptr<const engine::Texture>) override {}
  void SetInterval(float interval) override;
  /// Fewer than two children (the ends of the bullet's path).
  std::string Problem() const override;

  void Awake() override;
  /// Grows the painters, ages, and destroys the explosion once its lifetime is reached.
  void Update() override;

 protected:
  void SetRadius(float radius);
  /// Every sphere painter, then every decal painter, that still exists.
  template <class F>
  void ForEachPainter(F&& f);
};

}  // namespace game
