// Base of the hit emitters (HitNearby, HitBetween): every interval seconds while its
// object lives, an emitter finds a point to paint at, and every painter of its object
// (SpherePainter, DecalPainter) paints every Paintable whose colliders on the emitter's
// layers lie within the painter's reach of that point (or, for colliders under a PaintRelay
// rather than a Paintable, the relay's targets). A disabled Paintable takes no paint.
//
//   { "type": "HitNearby", "interval": 0.05, "layers": ["UncoloredSurface"] }
//
// Emitters run in LateUpdate, so painters sized in Update (paint explosions grow their
// radius) paint at this frame's size; the first emission is in the object's first frame.
// Trigger colliders are not considered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace packages {

class Painter;
class Paintable;

class HitEmitter : public engine::Component {
 public:
  /// Seconds of scaled time between emissions; 0: every frame.
  float interval = 0;
  /// Layer names the paintables' colliders are looked for on (empty: every layer that
  /// raycasts see). Read in Awake; an unknown name is logged and ignored.
  std::vector<std::string> layers;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("interval", &HitEmitter::interval).Field("layers", &HitEmitter::layers);
  }

  /// Overrides layers from code: a bit mask of layers (bit 1 << layer).
  void SetLayerMask(uint32_t mask) { layerMask_ = mask; }
  uint32_t layerMask() const { return layerMask_; }

  /// Emits now, whatever the interval. Returns the number of paintables painted.
  int Emit();

  void Awake() override;
  void LateUpdate() override;

 protected:
  /// Where to paint and along which direction (unit); false: nothing to paint now.
  /// reach is the largest reach of the object's painters, m.
  virtual bool FindPoint(float reach, engine::Vector3& point, engine::Vector3& direction) = 0;

 private:
  /// Adds the paintables that collider's paint goes to (its own, or its relay's targets).
  void AddTargetsOf(const engine::Collider& collider);

  uint32_t layerMask_ = 0;
  double age_ = 0;       // scaled seconds since the first LateUpdate
  double nextEmit_ = 0;  // age of the next emission
  // Reused between emissions: no allocation in a steady frame.
  std::vector<Painter*> painters_;          // non-owning: this object's, gathered per emission
  std::vector<engine::Collider*> overlaps_; // non-owning: valid during Emit
  std::vector<Paintable*> paintables_;      // non-owning: valid during Emit
};

}  // namespace packages
